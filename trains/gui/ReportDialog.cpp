/*
 * Shows a drive report in a modeless window that stays clear of the cab controls. The installed
 * maker builds a dialog for a view and hands back a hold on it, through which reports and redraws
 * reach the dialog while it exists. An update rewrites the pane if the number of rows changed,
 * renews the caption, shows the window if hidden, and moves it when it has just appeared or a
 * different cab is open.
 */
#include "trains/gui/ReportDialog.h"

#include "platform/gui/HtmlCtrl.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"
#include "render/TrackView.h"
#include "render/ViewWindow.h"
#include "trains/gui/DriveTrainDialog.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <vector>

namespace
{

constexpr int PaneWidth = 420;
constexpr int PaneHeight = 260;

// The view's hold on its window; the toolkit may have closed it.
class ReportWindowHold final : public DriveReportWindow
{
public:
    explicit ReportWindowHold(dReport* dialog) : dialog_(dialog) {}
    ~ReportWindowHold() override
    {
        // Destroy() lets wxWidgets delete the window once its pending events are handled. The weak
        // reference reads null if the window has already gone, so it is not destroyed twice.
        if (dialog_)
            dialog_->Destroy();
    }
    ReportWindowHold(const ReportWindowHold&) = delete;
    ReportWindowHold& operator=(const ReportWindowHold&) = delete;

    void ShowReport(const DriveReport& report) override
    {
        if (dialog_)
            dialog_->ShowReport(report);
    }
    void Redraw() override
    {
        if (dialog_)
            dialog_->Refresh(false);
    }

private:
    wxWeakRef<dReport> dialog_;
};

wxWindow* OpenCabWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (dynamic_cast<dDriveTrain*>(window) != nullptr && window->IsShown())
            return window;
    }
    return nullptr;
}

} // namespace

dReport::dReport(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Drive Report", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxRESIZE_BORDER),
      parent_(parent)
{
    pane_ = new CHTMLCtrl(this, IdPane, wxDefaultPosition, wxSize(PaneWidth, PaneHeight));
    pane_->ScrollToEndOnWrite(true);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(pane_, 1, wxEXPAND);
    SetSizerAndFit(column);
    // Closing only hides it: the view keeps its report.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
}

void dReport::ShowReport(const DriveReport& report)
{
    // Only row counts are compared. A first report with no rows matches the initial count of 0, so
    // pageWritten_ is what gets its page written.
    if (!pageWritten_ || report.GetRows().size() != shownRows_)
    {
        pane_->SetHtmlText(report.GetPage(), false);
        shownRows_ = report.GetRows().size();
        pageWritten_ = true;
    }
    SetTitle(platform::ToWx(report.GetCaption()));
    // Taken before Show(), since IsShown() is true afterwards and the placement below would be
    // skipped.
    const bool showing = !IsShown();
    if (showing)
    {
        platform::FitToDisplay(*this);
        Show();
    }
    // Beside the cab controls of the train driven, never over them nor over
    // the train in the middle of the view or the menus and tool bars: placed
    // once the toolkit has shown it, and again when another cab opens.
    wxWindow* cab = OpenCabWindow();
    if (showing || (cab != nullptr && cab != keptClearOf_.get()))
    {
        std::vector<wxRect> clearOf;
        if (cab != nullptr)
            clearOf.push_back(cab->GetScreenRect());
        if (parent_ != nullptr)
        {
            clearOf.push_back(platform::MiddleOf(parent_->GetScreenRect()));
            clearOf.push_back(platform::StripAbove(*parent_));
        }
        platform::KeepClearOfAll(*this, clearOf);
    }
    // Stored even when null, so a cab that is hidden during one update and shown again by a later
    // one causes a new placement.
    keptClearOf_ = cab;
    if (parent_ != nullptr)
        parent_->SetFocus();
}

void InstallDriveReportWindow()
{
    SetDriveReportWindowMaker(
        [](CTrackView& view) -> std::unique_ptr<DriveReportWindow>
        {
            auto* parent = dynamic_cast<wxWindow*>(view.GetWindow());
            // Without a top window either, the parent stays null, which ShowReport() checks for.
            if (parent == nullptr && wxTheApp != nullptr)
                parent = wxTheApp->GetTopWindow();
            return std::make_unique<ReportWindowHold>(new dReport(parent));
        });
}
