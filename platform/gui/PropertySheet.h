#pragma once

#include "platform/gui/ExchangeWindow.h"

#include <wx/bookctrl.h>
#include <wx/panel.h>
#include <wx/propdlg.h>

#include <string>

namespace platform
{

// One page of a PropertySheet, made with the sheet's PageParent() as parent,
// with bindings of its own.
class PropertyPage : public ExchangeWindow<wxPanel>
{
public:
    PropertyPage(wxWindow* parent, const std::string& title);

    const std::string& Title() const { return title_; }

private:
    std::string title_;
};

// A dialog of tabbed pages with OK and Cancel, pages added and removed while
// it is open. A page is saved when it is left, and every page when OK is
// pressed; a refused entry keeps (or brings back) its page in front and the
// sheet open.
class PropertySheet : public wxPropertySheetDialog
{
public:
    PropertySheet(wxWindow* parent, const std::string& caption);

    wxWindow* PageParent() const;

    // Fills the page from its members and puts it last.
    void AddPage(PropertyPage* page);
    // Takes the page out and destroys it.
    void RemovePage(PropertyPage* page);

    int PageCount() const;
    PropertyPage* Page(int index) const;
    int ActivePage() const;
    void SetActivePage(int index);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

private:
    // Pages are added before the sheet opens, and a window manager takes its
    // frame out of the size the sheet was given before it shows: as it
    // shows, the sheet makes room for its pages again.
    void OnShown(wxShowEvent& event);
    void FitPages();
    void OnPageChanging(wxBookCtrlEvent& event);
};

} // namespace platform
