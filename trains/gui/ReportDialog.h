#pragma once

#include "render/DriveReport.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <cstddef>

class CHTMLCtrl;

// The modeless drive report window: the report's rows in an HTML pane, the
// newest at the bottom, and the score in the caption. The view it belongs
// to gets the keyboard back after every update.
class dReport : public wxDialog
{
public:
    static constexpr int IdPane = 1283;

    explicit dReport(wxWindow* parent);

    void ShowReport(const DriveReport& report);
    CHTMLCtrl& GetPane() const { return *pane_; }

private:
    CHTMLCtrl* pane_;
    wxWindow* parent_;
    // The page shown is rebuilt only when rows were added.
    std::size_t shownRows_ = 0;
    bool pageWritten_ = false;
    // The cab window it last moved clear of.
    wxWeakRef<wxWindow> keptClearOf_;
};

// Makes views show their drive report in a dReport over their window.
void InstallDriveReportWindow();
