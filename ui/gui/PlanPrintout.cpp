/*
 * Prints the layout plan by letting the view lay out and draw while wxWidgets runs the job. The
 * view first shows its own setup dialog, then gets the page size in pixels and answers with a page
 * count, then draws each requested page on a cairo canvas, and at the end is told to finish.
 */
#include "ui/gui/PlanPrintout.h"

#include "platform/draw2d/Canvas.h"
#include "platform/gui/ModalRunner.h"
#include "render/TrackView.h"
#include "ui/PrintSetup.h"
#include "ui/gui/PrintDialog.h"

#include <wx/dc.h>
#include <wx/print.h>

namespace
{

// The pages as the printing framework asks for them, each drawn by cairo
// straight onto the printer's page at its resolution.
class PlanPrintout final : public wxPrintout
{
public:
    explicit PlanPrintout(CTrackView& view) : wxPrintout("Layout plan"), view_(view) {}

    // The count has to be known by now, because wxWidgets asks GetPageInfo before it calls
    // OnBeginPrinting.
    void OnPreparePrinting() override
    {
        int width = 0;
        int height = 0;
        GetPageSizePixels(&width, &height);
        pageCount_ = view_.OnBeginPrinting(width, height);
    }

    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override
    {
        *minPage = 1;
        *maxPage = pageCount_;
        *pageFrom = 1;
        *pageTo = pageCount_;
    }

    // Pages count from 1: with a count of 3, pages 1 to 3 exist and 0 and 4 do not.
    bool HasPage(int page) override { return page >= 1 && page <= pageCount_; }

    bool OnPrintPage(int page) override
    {
        wxDC* dc = GetDC();
        auto* target = dc != nullptr ? static_cast<cairo_t*>(dc->GetImpl()->GetCairoContext()) : nullptr;
        // Without a cairo context there is nothing to draw on, and returning false makes wxWidgets
        // stop the job.
        if (target == nullptr)
            return false;
        int width = 0;
        int height = 0;
        GetPageSizePixels(&width, &height);
        int perInchX = 0;
        int perInchY = 0;
        GetPPIPrinter(&perInchX, &perInchY);
        platform::Canvas canvas(target, width, height, perInchX, perInchY);
        view_.OnPrint(canvas, PrintInfo{page, pageCount_, width, height});
        return true;
    }

    void OnEndPrinting() override { view_.OnEndPrinting(); }

private:
    CTrackView& view_;
    int pageCount_ = 1;
};

} // namespace

void PrintLayoutPlan(CTrackView& view, wxWindow* parent)
{
    const bool prepared = view.OnPreparePrinting(
        [parent](PrintSetup& setup)
        {
            dPrintDlg dialog(parent, setup);
            return platform::RunModal(dialog) == wxID_OK;
        });
    if (!prepared)
        return;
    PlanPrintout printout(view);
    wxPrinter printer;
    printer.Print(parent, &printout, true);
    // Cancelled in the printer's dialog, the printout never began or ended.
    view.OnEndPrinting();
}
