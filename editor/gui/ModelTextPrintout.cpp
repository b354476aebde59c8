/*
 * Prints the text of a styled text control through the control's own FormatRange. A measuring pass
 * first lays the text out without drawing and notes where each page starts; page count, page
 * checks and drawing then read that list. Both passes use the same scaling method and the same two
 * rectangles, so the pages drawn break where they were measured.
 */
#include "editor/gui/ModelTextPrintout.h"

#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/stc/stc.h>

namespace
{

constexpr double MillimetresPerInch = 25.4;

} // namespace

ModelTextPrintout::ModelTextPrintout(wxStyledTextCtrl& text, const wxPageSetupDialogData& pageSetup)
    : wxPrintout("Model"), text_(text), pageSetup_(pageSetup)
{
}

bool ModelTextPrintout::ScaleToScreen(wxDC& dc)
{
    int screenX = 0;
    int screenY = 0;
    GetPPIScreen(&screenX, &screenY);
    if (screenX == 0)
        screenX = screenY = 96;
    int printerX = 0;
    int printerY = 0;
    GetPPIPrinter(&printerX, &printerY);
    // A printer that reports no resolution counts as having the screen's, which leaves only the
    // ratio of context to page in the scale.
    if (printerX == 0)
    {
        printerX = screenX;
        printerY = screenY;
    }
    int pageWidth = 0;
    int pageHeight = 0;
    GetPageSizePixels(&pageWidth, &pageHeight);
    if (pageWidth <= 0 || pageHeight <= 0)
        return false;
    const wxSize dcSize = dc.GetSize();
    // A preview's context can be smaller than the page, so its share of the page goes into the
    // scale. At 600 dpi against a 96 dpi screen a full-size context gets 6.25, one half as wide
    // 3.125.
    dc.SetUserScale(static_cast<double>(printerX) * dcSize.x / (static_cast<double>(screenX) * pageWidth),
                    static_cast<double>(printerY) * dcSize.y / (static_cast<double>(screenY) * pageHeight));
    return true;
}

void ModelTextPrintout::OnPreparePrinting()
{
    pageStarts_.clear();
    wxDC* dc = GetDC();
    if (dc == nullptr || !ScaleToScreen(*dc))
        return;
    int screenX = 0;
    int screenY = 0;
    GetPPIScreen(&screenX, &screenY);
    if (screenX == 0)
        screenX = screenY = 96;
    const auto toPixelsX = [screenX](int mm) { return static_cast<int>(mm * screenX / MillimetresPerInch); };
    const auto toPixelsY = [screenY](int mm) { return static_cast<int>(mm * screenY / MillimetresPerInch); };
    const wxSize paper = pageSetup_.GetPaperSize();
    pageRect_ = wxRect(0, 0, toPixelsX(paper.x), toPixelsY(paper.y));
    const wxPoint topLeft = pageSetup_.GetMarginTopLeft();
    const wxPoint bottomRight = pageSetup_.GetMarginBottomRight();
    // Width and height are what both margins leave. At 96 dpi, paper 210 mm wide is 793 pixels and
    // two margins of 20 mm take 151, leaving 642.
    printRect_ = wxRect(toPixelsX(topLeft.x), toPixelsY(topLeft.y),
                        pageRect_.width - toPixelsX(topLeft.x + bottomRight.x),
                        pageRect_.height - toPixelsY(topLeft.y + bottomRight.y));
    const int length = text_.GetLength();
    int start = 0;
    // The body runs once even for an empty text, which so gets one page.
    do
    {
        pageStarts_.push_back(start);
        const int next = text_.FormatRange(false, start, length, dc, dc, printRect_, pageRect_);
        // Without progress the loop would never end.
        if (next <= start)
            break;
        start = next;
    } while (start < length);
}

void ModelTextPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = 1;
    *pageFrom = 1;
    *maxPage = *pageTo = std::max(static_cast<int>(pageStarts_.size()), 1);
}

bool ModelTextPrintout::HasPage(int page)
{
    return page >= 1 && page <= static_cast<int>(pageStarts_.size());
}

bool ModelTextPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (dc == nullptr || !HasPage(page) || !ScaleToScreen(*dc))
        return false;
    text_.FormatRange(true, pageStarts_[static_cast<std::size_t>(page - 1)], text_.GetLength(), dc, dc,
                      printRect_, pageRect_);
    return true;
}
