/*
 * Fills a frame's tool bar from one table, whose order is the order of the buttons. Each picture
 * is drawn at run time from a short text mark, once in black and once in light grey for the
 * disabled look, so no image files are needed. A new button needs a row in the table and a command
 * id in the header.
 */
#include "editor/gui/PreviewToolBar.h"

#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/toolbar.h>

#include <memory>

namespace
{

constexpr int ToolSide = 16;

// One entry of the bar. For a separator only `kind` is read, which is why its strings may be null.
struct PreviewTool
{
    int id;
    const char* tip;
    // A short mark drawn as the button's picture.
    const char* mark;
    wxItemKind kind;
};

// Fills the id column of separator rows; the loop tells them apart by their kind and not by this
// value.
constexpr int Gap = 0;

const PreviewTool Tools[] = {
    {ID_PREVIEW_CAB1, "View from Cab1", "C1", wxITEM_CHECK},
    {ID_PREVIEW_CAB2, "View from Cab2", "C2", wxITEM_CHECK},
    {Gap, nullptr, nullptr, wxITEM_SEPARATOR},
    {ID_PREVIEW_DIRECTIONAL_LIGHTING, "Use directional lighting", "D", wxITEM_CHECK},
    {ID_PREVIEW_REFRESH, "Refresh", "R", wxITEM_NORMAL},
    {Gap, nullptr, nullptr, wxITEM_SEPARATOR},
    {ID_PREVIEW_STOP_ANIMATION, "Stop animation", "\xE2\x96\xA0", wxITEM_NORMAL},
    {ID_PREVIEW_STEP_ANIMATION, "Step animation", "|\xE2\x96\xB6", wxITEM_NORMAL},
    {ID_PREVIEW_RUN_ANIMATION, "Run Animation", "\xE2\x96\xB6", wxITEM_NORMAL},
    {Gap, nullptr, nullptr, wxITEM_SEPARATOR},
    {ID_PREVIEW_DIM_LIGHTING, "Dim lighting", "1", wxITEM_CHECK},
    {ID_PREVIEW_MEDIUM_LIGHTING, "Medium lighting", "2", wxITEM_CHECK},
    {ID_PREVIEW_BRIGHT_LIGHTING, "Bright lighting", "3", wxITEM_CHECK},
    {Gap, nullptr, nullptr, wxITEM_SEPARATOR},
    {ID_PREVIEW_UNUSED_1, "", "?", wxITEM_NORMAL},
    {ID_PREVIEW_UNUSED_2, "", "?", wxITEM_NORMAL},
    {ID_PREVIEW_WIREFRAME, "Wireframe", "W", wxITEM_NORMAL},
    {Gap, nullptr, nullptr, wxITEM_SEPARATOR},
    {ID_PREVIEW_TRACK_UNDER_MODEL, "", "=", wxITEM_CHECK},
    {ID_PREVIEW_TEST_CONTROLS, "Show test controls", "T", wxITEM_CHECK},
    {ID_PREVIEW_SELECTION_OVERLAY, "", "\xE2\x96\xA1", wxITEM_CHECK},
};

// The mark in dark ink on a transparent square.
wxBitmap DrawMark(const char* mark, const wxColour& ink)
{
    wxImage image(ToolSide, ToolSide);
    image.InitAlpha();
    // InitAlpha() makes the image opaque, so the alpha is cleared to leave only the drawn mark
    // visible.
    std::fill(image.GetAlpha(), image.GetAlpha() + ToolSide * ToolSide, 0);
    {
        // The context writes its drawing back to the image when it is destroyed. The inner block
        // ends its life before the bitmap is made; without it the bitmap could miss the mark.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (gc)
        {
            const wxString text = wxString::FromUTF8(mark);
            // The length counts characters and not UTF-8 bytes: "C1" has two and gets 7 points,
            // while a single symbol stored as three bytes counts as one and gets 9.
            gc->SetFont(wxFontInfo(text.length() > 1 ? 7 : 9).Bold(), ink);
            double width = 0, height = 0;
            gc->GetTextExtent(text, &width, &height);
            // Centres the mark by its measured size: a text 10 wide starts at (16 - 10) / 2 = 3.
            gc->DrawText(text, (ToolSide - width) / 2, (ToolSide - height) / 2);
        }
    }
    return wxBitmap(image);
}

} // namespace

wxToolBar* CreatePreviewToolBar(wxFrame& frame)
{
    wxToolBar* bar = frame.CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TOP, 143);
    for (const PreviewTool& tool : Tools)
    {
        // Leaves the loop early so that a separator's null mark never reaches DrawMark().
        if (tool.kind == wxITEM_SEPARATOR)
        {
            bar->AddSeparator();
            continue;
        }
        bar->AddTool(tool.id, tool.tip, DrawMark(tool.mark, *wxBLACK), DrawMark(tool.mark, *wxLIGHT_GREY),
                     tool.kind, tool.tip);
    }
    // Needed after the last tool is added, or the new buttons may not be shown.
    bar->Realize();
    return bar;
}
