/*
 * Shows a plan of the layout in a resizable window and keeps it in step with the view. What is
 * seen is held in map_: the scroll, zoom, option and resize handlers change it and then mark the
 * area for repainting, and scrolling and zooming also pass the new bar states to ApplyBars. The
 * paint handler calls DrawPicture, which renders the whole picture off screen before it is put on
 * the area. The view keeps a pointer to the window, set in ShowLayoutMap and cleared by the
 * destructor, so a second request finds the window already made.
 */
#include "terrain/gui/MapDialog.h"

#include "app/OccupiedExtent.h"
#include "app/gui/ToolBarImages.h"
#include "platform/draw2d/Canvas.h"
#include "platform/gui/ScreenFit.h"
#include "render/TrackView.h"
#include "render/ViewWindow.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/scrolbar.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{

// The event types are values wxWidgets assigns at run time, not compile-time constants, so
// comparisons are used instead of a switch. Both thumb events, tracking and release, end at the
// last return.
LayoutMap::Scroll MapScrollRequestOf(const wxEventType type)
{
    if (type == wxEVT_SCROLL_LINEUP)
        return LayoutMap::Scroll::LineBack;
    if (type == wxEVT_SCROLL_LINEDOWN)
        return LayoutMap::Scroll::LineForward;
    if (type == wxEVT_SCROLL_PAGEUP)
        return LayoutMap::Scroll::PageBack;
    if (type == wxEVT_SCROLL_PAGEDOWN)
        return LayoutMap::Scroll::PageForward;
    if (type == wxEVT_SCROLL_TOP)
        return LayoutMap::Scroll::Start;
    if (type == wxEVT_SCROLL_BOTTOM)
        return LayoutMap::Scroll::End;
    return LayoutMap::Scroll::Thumb;
}

} // namespace

// The view must have a document, because its extent is read before any control is made. The
// controls must all exist before LayOut runs, as it places each of them.
dMap::dMap(CTrackView& view)
    : wxDialog(dynamic_cast<wxWindow*>(view.GetWindow()), wxID_ANY, "Layout Map", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxRESIZE_BORDER),
      view_(view), map_(GetOccupiedExtent(*view.GetDocument()))
{
    area_ = new wxWindow(this, IdArea, wxPoint(5, 10), wxSize(LayoutMap::StartWidth, LayoutMap::StartHeight),
                         wxBORDER_SUNKEN);
    // With this style wxWidgets does not erase the background before the paint event. The handler
    // covers the area with one bitmap, so erasing first would only flicker.
    area_->SetBackgroundStyle(wxBG_STYLE_PAINT);
    area_->Bind(wxEVT_PAINT,
                [this](wxPaintEvent&)
                {
                    wxPaintDC dc(area_);
                    dc.DrawBitmap(wxBitmap(DrawPicture()), 0, 0);
                });
    horizontal_ = new wxScrollBar(this, IdHorizontal, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    vertical_ = new wxScrollBar(this, IdVertical, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    // The bars stay off until ApplyBars receives a state that enables them.
    horizontal_->Enable(false);
    vertical_->Enable(false);
    for (wxScrollBar* bar : {horizontal_, vertical_})
    {
        const bool horizontal = bar == horizontal_;
        for (const auto& type : {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
                                       wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM,
                                       wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE})
            bar->Bind(type, [this, horizontal](wxScrollEvent& event) { OnScroll(event, horizontal); });
    }

    toolbar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT);
    toolbar_->AddTool(IdZoomIn, "Zoom in", DrawToolImage(ToolGlyph::ZoomIn), "Zoom in");
    toolbar_->AddTool(IdZoomOut, "Zoom out", DrawToolImage(ToolGlyph::ZoomOut), "Zoom out");
    toolbar_->AddSeparator();
    toolbar_->AddCheckTool(IdTrack, "Track", DrawToolImage(ToolGlyph::Straight), wxNullBitmap, "Show track");
    toolbar_->AddSeparator();
    toolbar_->AddCheckTool(IdViewCentre, "View centre", DrawToolImage(ToolGlyph::Eye), wxNullBitmap,
                           "Show the view's centre");
    toolbar_->AddCheckTool(IdFollow, "Follow", DrawToolImage(ToolGlyph::Camera), wxNullBitmap, "Follow the view");
    toolbar_->Realize();
    Bind(wxEVT_TOOL, [this](wxCommandEvent& event) { RunCommand(event.GetId()); });

    SetClientSize(LayoutMap::StartWidth + 40, LayoutMap::StartHeight + 60 + ToolBarHeight());
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             LayOut();
             event.Skip();
         });
    // The client size was set before the size handler was bound, so the first arrangement is asked
    // for here.
    LayOut();
    UpdateToolbar();
}

dMap::~dMap()
{
    // Only the window the view still knows may clear the pointer; otherwise the registration of
    // another window would be lost.
    if (view_.GetLayoutMap() == this)
        view_.SetLayoutMap(nullptr);
}

// Places the controls from the client size. For a client width of 540 the area spans 5 to 505 and
// the vertical bar 505 to 520. Downwards, the area ends at `bottom`, the horizontal bar takes the
// next 15 pixels and the tool bar starts 18 below `bottom`. The sizes of the area and the bars'
// lengths are kept at 1 or more when the window is made very small.
void dMap::LayOut()
{
    const wxSize client = GetClientSize();
    const int cx = client.x;
    const int cy = client.y;
    const int barHeight = ToolBarHeight();
    // The tool bar along the bottom, the area above it with the bars at its
    // right and bottom edges.
    toolbar_->SetSize(10, cy - barHeight - 2, cx - 20, barHeight);
    const int bottom = cy - barHeight - 20;
    area_->SetSize(5, 10, std::max(cx - 40, 1), std::max(bottom - 10, 1));
    vertical_->SetSize(cx - 35, 10, 15, std::max(bottom - 10, 1));
    horizontal_->SetSize(5, bottom, std::max(cx - 40, 1), 15);
    // The sunken border takes some of the area's size, so the map is given the inner size, which
    // is what a bitmap can cover.
    const wxSize inside = area_->GetClientSize();
    map_.Resize(inside.x, inside.y);
    area_->Refresh(false);
}

int dMap::ToolBarHeight() const
{
    // The bar's own size is only what it was made with, before its buttons
    // were added; the height its buttons need is its best one.
    return toolbar_->GetBestSize().y;
}

void dMap::InvalidateMap()
{
    area_->Refresh(false);
}

// Zooming changes what the bars must show, so its result goes to ApplyBars; the other commands
// flip an option that DrawPicture reads at the next paint. An unknown id returns before the
// repaint.
void dMap::RunCommand(int id)
{
    switch (id)
    {
    case IdZoomIn:
        ApplyBars(map_.ZoomIn());
        break;
    case IdZoomOut:
        ApplyBars(map_.ZoomOut());
        break;
    case IdTrack:
        map_.showTrack = !map_.showTrack;
        break;
    case IdViewCentre:
        map_.showViewCentre = !map_.showViewCentre;
        break;
    case IdFollow:
        map_.followView = !map_.followView;
        break;
    default:
        return;
    }
    area_->Refresh(id != IdTrack);
    UpdateToolbar();
}

// Sets each button from its option, so the marks are also right when RunCommand is called without
// a click.
void dMap::UpdateToolbar()
{
    toolbar_->ToggleTool(IdTrack, map_.showTrack);
    toolbar_->ToggleTool(IdViewCentre, map_.showViewCentre);
    toolbar_->ToggleTool(IdFollow, map_.followView);
}

void dMap::ApplyBars(const LayoutMap::Bars& bars)
{
    const auto apply = [](wxScrollBar* bar, const LayoutMap::Bar& state, int page)
    {
        bar->Enable(state.enabled);
        // A wxScrollBar reaches at most its range less its thumb, so the thumb is added to the
        // range to make state.range reachable. With a page of 300 and a range of 1000, the thumb
        // is 300, the total 1300 and the last position 1000. With a range of 200 the thumb shrinks
        // to 200, the total is 400 and the last position 200.
        if (state.enabled)
            bar->SetScrollbar(state.position, std::min(page, state.range), state.range + std::min(page, state.range),
                              page);
    };
    apply(horizontal_, bars.horizontal, map_.GetViewWidth());
    apply(vertical_, bars.vertical, map_.GetViewHeight());
}

void dMap::OnScroll(wxScrollEvent& event, bool horizontal)
{
    const LayoutMap::Scroll request = MapScrollRequestOf(event.GetEventType());
    ApplyBars(horizontal ? map_.ScrollHorizontal(request, event.GetPosition())
                         : map_.ScrollVertical(request, event.GetPosition()));
    area_->Refresh(false);
}

wxImage dMap::DrawPicture()
{
    // Following happens here, at paint time: the map is centred on the view and the bars are moved
    // to match before the mapping is taken, so the picture and the bars agree. InvalidateMap is
    // therefore enough to make the map catch up.
    if (map_.followView)
    {
        const auto& centre = view_.GetViewCentre();
        map_.SetCentre(centre[0], centre[1]);
        ApplyBars(map_.UpdateScrollBars());
    }
    platform::Canvas canvas(map_.GetViewWidth(), map_.GetViewHeight());
    canvas.Clear({100, 255, 100});
    const platform::ViewMapping mapping = map_.GetMapping();
    if (map_.showTrack)
    {
        canvas.SetPen({{0, 0, 0}, 3.0});
        view_.DrawMapInto(canvas, mapping);
    }
    // Trains are drawn after the track so that they lie over it, and they are drawn even when the
    // track is switched off.
    view_.DrawTrainsOnMap(canvas, mapping);
    if (map_.showViewCentre)
    {
        float x = view_.GetViewCentre()[0];
        float y = view_.GetViewCentre()[1];
        // Converts x and y in place from layout to window coordinates, so the circle is 10 pixels
        // across at any zoom.
        map_.LayoutToWindow(x, y);
        canvas.SetPen({{255, 0, 0}, 1.0});
        canvas.Ellipse(x - 5.0, y - 5.0, x + 5.0, y + 5.0);
    }
    std::vector<std::uint8_t> rgb = canvas.GetRgbPixels();
    // The false leaves the new image uncleared, since the copy below fills it. The copy relies on
    // the canvas giving three bytes per pixel, the layout wxImage uses.
    wxImage image(canvas.GetWidth(), canvas.GetHeight(), false);
    std::copy(rgb.begin(), rgb.end(), image.GetData());
    return image;
}

// The window's parent comes from the view, so the second argument is not used. An existing window
// keeps its zoom and options when it is shown again.
void ShowLayoutMap(CTrackView& view, wxWindow*)
{
    auto* map = dynamic_cast<dMap*>(view.GetLayoutMap());
    if (map == nullptr)
    {
        map = new dMap(view);
        view.SetLayoutMap(map);
    }
    map->SetTitle("Layout Map");
    platform::FitToDisplay(*map);
    map->Show();
}
