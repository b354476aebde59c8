#include "platform/gui/ScreenFit.h"

#include <wx/bookctrl.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace platform
{

namespace
{

// Beside the title the window manager puts its buttons and margins.
constexpr int CaptionButtonsRoom = 120;

int TitleWidth(const wxTopLevelWindow& window)
{
    if (!window.HasFlag(wxCAPTION) || window.GetTitle().empty())
        return 0;
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
    return dc.GetTextExtent(window.GetTitle()).x + CaptionButtonsRoom;
}

// The nearest place for `rect` wholly inside `area`; a rect too large for it
// keeps its top left corner in it.
wxPoint Inside(const wxRect& rect, const wxRect& area)
{
    const int x = std::max(area.x, std::min(rect.x, area.GetRight() + 1 - rect.width));
    const int y = std::max(area.y, std::min(rect.y, area.GetBottom() + 1 - rect.height));
    return {x, y};
}

// Puts each page's controls into a scrolled window of their own. The
// toolkit's own adapter gives a page its new sizer before it moves the
// page's controls, which its sizer check refuses.
void ScrollPagesOf(wxBookCtrlBase& book)
{
    for (size_t i = 0; i < book.GetPageCount(); ++i)
    {
        wxWindow* page = book.GetPage(i);
        wxSizer* rows = page->GetSizer();
        if (rows == nullptr)
            continue;
        // As large as the page from the start: the toolkit cannot fit a
        // scroll bar into the small size a new window has.
        auto* scrolled = new wxScrolledWindow(page, wxID_ANY, wxDefaultPosition, page->GetClientSize(),
                                              wxTAB_TRAVERSAL | wxVSCROLL | wxHSCROLL | wxBORDER_NONE);
        scrolled->SetScrollRate(10, 10);
        const wxWindowList controls = page->GetChildren();
        for (wxWindow* control : controls)
        {
            if (control != scrolled)
                control->Reparent(scrolled);
        }
        page->SetSizer(nullptr, false);
        scrolled->SetSizer(rows);
        // Low enough that the sheet may shrink to the display, yet as wide
        // as the controls and a scroll bar beside them: only a display too
        // narrow for them cuts them at the side.
        const int controlsWidth = rows->GetMinSize().x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, scrolled);
        scrolled->SetMinSize(wxSize(controlsWidth, 50));
        auto* fill = new wxBoxSizer(wxVERTICAL);
        fill->Add(scrolled, 1, wxEXPAND);
        page->SetSizer(fill);
    }
}

// Moves the window off `covered`: below it, else to its right, else to its
// left, else above it, whichever first has room on the display.
void MoveClearOf(wxTopLevelWindow& window, const wxRect& covered)
{
    const wxRect rect = window.GetRect();
    if (!rect.Intersects(covered))
        return;
    const wxRect area = WorkArea(window);
    const std::array<wxPoint, 4> places = {
        wxPoint(rect.x, covered.GetBottom() + 1),
        wxPoint(covered.GetRight() + 1, rect.y),
        wxPoint(covered.x - rect.width, rect.y),
        wxPoint(rect.x, covered.y - rect.height),
    };
    for (const wxPoint& place : places)
    {
        // Along the free side the window may still slide to stay on the
        // display, as long as it stays clear.
        const wxRect moved(Inside(wxRect(place, rect.GetSize()), area), rect.GetSize());
        if (area.Contains(moved) && !moved.Intersects(covered))
        {
            window.Move(moved.GetPosition());
            return;
        }
    }
}

// The room the window manager's frame takes on each side of a window it
// shows.
struct FrameSides
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

FrameSides FrameAround(const wxWindow& shown)
{
    GdkWindow* window = shown.IsShownOnScreen() ? gtk_widget_get_window(shown.GetHandle()) : nullptr;
    if (window == nullptr)
        return {};
    GdkRectangle frame{};
    gdk_window_get_frame_extents(window, &frame);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(window, &x, &y);
    return {x - frame.x, y - frame.y, frame.x + frame.width - (x + gdk_window_get_width(window)),
            frame.y + frame.height - (y + gdk_window_get_height(window))};
}

// Until it first shows, the toolkit holds a window at a size of one pixel;
// a window manager that tells the program its frame before the window maps
// has the toolkit lay the window out once at that size, too small for a menu
// bar (the toolkit complains) and sending the window's controls sizes it
// never has. Given the size it will show at, its first layout is its only one.
void LayOutAtShowingSize(wxTopLevelWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    if (window.IsShown() || widget == nullptr || gtk_widget_get_visible(widget))
        return;
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    const wxSize client = window.GetClientSize();
    allocation.width = std::max(allocation.width, client.x);
    allocation.height = std::max(allocation.height, client.y);
    gtk_widget_set_allocation(widget, &allocation);
}

} // namespace

void FitToDisplay(wxTopLevelWindow& window)
{
    const wxRect area = WorkArea(window);
    // A dialog whose controls need more than the display has gets scroll
    // bars around them (around each page of a sheet), so that its buttons
    // stay in sight.
    auto* dialog = dynamic_cast<wxDialog*>(&window);
    if (dialog != nullptr && !dialog->IsShown() && !dialog->GetLayoutAdaptationDone() &&
        dialog->GetLayoutAdapter() != nullptr && dialog->GetLayoutAdapter()->CanDoLayoutAdaptation(dialog))
    {
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(dialog->GetContentWindow()))
        {
            ScrollPagesOf(*book);
            dialog->SetLayoutAdaptationDone(true);
        }
        else
        {
            dialog->DoLayoutAdaptation();
        }
    }
    window.InvalidateBestSize();
    wxSize size = window.GetSize();
    size.IncTo(window.GetBestSize());
    size.IncTo(wxSize(TitleWidth(window), 0));
    size.DecTo(area.GetSize());
    // The least size the window was given must not hold it larger than the
    // display.
    wxSize least = window.GetMinSize();
    if (least != wxDefaultSize)
    {
        least.DecTo(area.GetSize());
        window.SetMinSize(least);
    }

    wxPoint place = window.GetPosition();
    // Until it first shows, a window made without a place of its own reads as
    // standing at the origin.
    if (!window.IsShown() && (place == wxDefaultPosition || place == wxPoint(0, 0)))
    {
        // The toolkit would leave it to the window manager, which may put
        // it anywhere: over its parent instead.
        const wxWindow* parent = window.GetParent() != nullptr ? wxGetTopLevelParent(window.GetParent()) : nullptr;
        const wxRect over = parent != nullptr && parent->IsShown() ? parent->GetScreenRect() : area;
        place = over.GetPosition() + (over.GetSize() - size) / 2;
    }
    window.SetSize(wxRect(Inside(wxRect(place, size), area), size));
    LayOutAtShowingSize(window);
}

void FitToolkitDialog(wxDialog& dialog)
{
    GtkWidget* widget = dialog.GetHandle();
    if (widget == nullptr || !GTK_IS_WINDOW(widget))
        return;
    const wxWindow* parent =
        dialog.GetParent() != nullptr ? wxGetTopLevelParent(dialog.GetParent()) : nullptr;
    const wxWindow& beside = parent != nullptr ? *parent : dialog;
    const wxRect area = WorkArea(beside);
    // The dialog gets the frame its parent has; without a parent on the
    // screen there is none to go by.
    const FrameSides frame = FrameAround(beside);
    // The toolkit sizes the dialog as it shows it, within these bounds; so
    // does the window manager.
    GdkGeometry bounds{};
    bounds.max_width = std::max(1, area.width - frame.left - frame.right);
    bounds.max_height = std::max(1, area.height - frame.top - frame.bottom);
    gtk_window_set_geometry_hints(GTK_WINDOW(widget), nullptr, &bounds, GDK_HINT_MAX_SIZE);
}

void KeepPlaceWhenMapped(wxTopLevelWindow& window)
{
    const wxPoint place = window.GetPosition();
    // The window manager places the window before it hands it the focus: a
    // move reported before then is the manager's, and is undone, the window
    // kept on the display as large as it has become meanwhile. A manager that
    // leaves the window where it was asked to reports no move.
    auto placing = std::make_shared<bool>(true);
    window.Bind(wxEVT_MOVE,
                [&window, place, placing](wxMoveEvent& event)
                {
                    event.Skip();
                    if (!std::exchange(*placing, false))
                        return;
                    if (window.GetPosition() != place)
                        window.CallAfter(
                            [&window, place]
                            { window.Move(Inside(wxRect(place, window.GetSize()), WorkArea(window))); });
                });
    window.Bind(wxEVT_ACTIVATE,
                [placing](wxActivateEvent& event)
                {
                    event.Skip();
                    *placing = false;
                });
}

void ShowFitted(wxTopLevelWindow& window)
{
    FitToDisplay(window);
    KeepPlaceWhenMapped(window);
    window.Show();
}

void KeepClearOf(wxTopLevelWindow& window, const wxRect& covered)
{
    FitToDisplay(window);
    MoveClearOf(window, covered);
}

void OpenClearOf(wxTopLevelWindow& window, const std::function<wxRect()>& covered)
{
    KeepClearOf(window, covered());
    // Some window managers place a dialog themselves as it maps, over the
    // place it was given, and more than once. Wherever the window is put
    // from now on, it moves clear again.
    const auto placed = [&window, covered](wxEvent& event)
    {
        event.Skip();
        if (window.IsShownOnScreen())
            MoveClearOf(window, covered());
    };
    window.Bind(wxEVT_MOVE, placed);
    window.Bind(wxEVT_SIZE, placed);
}

void CoverLeast(wxTopLevelWindow& window, const wxRect& covered, const wxRect& keepClear)
{
    FitToDisplay(window);
    const wxRect rect = window.GetRect();
    if (!rect.Intersects(covered))
        return;
    const wxRect area = WorkArea(window);
    const wxSize size = rect.GetSize();
    // Beside each side of what it covers, slid onto the display, and in the
    // display's corners.
    const std::array<wxPoint, 8> places = {
        wxPoint(rect.x, covered.GetBottom() + 1),
        wxPoint(covered.GetRight() + 1, rect.y),
        wxPoint(covered.x - size.x, rect.y),
        wxPoint(rect.x, covered.y - size.y),
        wxPoint(area.GetRight() + 1 - size.x, area.GetBottom() + 1 - size.y),
        wxPoint(area.x, area.GetBottom() + 1 - size.y),
        wxPoint(area.GetRight() + 1 - size.x, area.y),
        area.GetTopLeft(),
    };
    const auto coveredArea = [&covered](const wxRect& place)
    {
        const wxRect common = place.Intersect(covered);
        return common.IsEmpty() ? 0L : static_cast<long>(common.width) * common.height;
    };
    wxRect best = rect;
    for (const wxPoint& place : places)
    {
        const wxRect moved(Inside(wxRect(place, size), area), size);
        if (!moved.Intersects(keepClear) && coveredArea(moved) < coveredArea(best))
            best = moved;
    }
    window.Move(best.GetPosition());
}

bool KeepClearOfAll(wxTopLevelWindow& window, const std::vector<wxRect>& covered, int leastHeight)
{
    FitToDisplay(window);
    const std::optional<wxRect> place = NearestClearPlace(window.GetRect(), WorkArea(window), covered, leastHeight);
    if (place && *place != window.GetRect())
        window.SetSize(*place);
    return place.has_value();
}

std::optional<wxRect> NearestClearPlace(const wxRect& window, const wxRect& area, const std::vector<wxRect>& covered,
                                        int leastHeight)
{
    const auto coversAny = [&covered](const wxRect& place)
    { return std::any_of(covered.begin(), covered.end(), [&place](const wxRect& r) { return place.Intersects(r); }); };
    if (area.Contains(window) && !coversAny(window))
        return window;
    // The clear place nearest the window lies against the display's edges
    // or against the edges of what it keeps clear of.
    const auto nearestClear = [&](const wxSize& size) -> std::optional<wxRect>
    {
        std::vector<int> xs = {window.x, area.x, area.GetRight() + 1 - size.x};
        std::vector<int> ys = {window.y, area.y, area.GetBottom() + 1 - size.y};
        for (const wxRect& r : covered)
        {
            xs.insert(xs.end(), {r.x - size.x, r.GetRight() + 1});
            ys.insert(ys.end(), {r.y - size.y, r.GetBottom() + 1});
        }
        std::optional<wxRect> best;
        long bestDistance = 0;
        for (const int x : xs)
        {
            for (const int y : ys)
            {
                const wxRect place(Inside(wxRect(wxPoint(x, y), size), area), size);
                if (!area.Contains(place) || coversAny(place))
                    continue;
                const long dx = place.x - window.x;
                const long dy = place.y - window.y;
                if (!best || dx * dx + dy * dy < bestDistance)
                {
                    best = place;
                    bestDistance = dx * dx + dy * dy;
                }
            }
        }
        return best;
    };
    // Lowered step by step where it is too tall for any clear place, down
    // to the least height itself.
    constexpr int HeightStep = 10;
    const int lowest = leastHeight > 0 ? std::min(leastHeight, window.height) : window.height;
    for (wxSize size = window.GetSize();; size.y = std::max(size.y - HeightStep, lowest))
    {
        if (std::optional<wxRect> place = nearestClear(size))
            return place;
        if (size.y == lowest)
            return std::nullopt;
    }
}

wxRect WorkArea(const wxWindow& window)
{
    int index = wxDisplay::GetFromWindow(&window);
    if (index == wxNOT_FOUND)
        index = 0;
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

void MoveOntoWorkArea(wxTopLevelWindow& window)
{
    const wxRect area = WorkArea(window);
    const wxRect rect = window.GetRect();
    if (!area.Contains(rect))
        window.Move(Inside(rect, area));
}

void PlaceAgainWhenFramed(wxTopLevelWindow& window, std::function<void()> place)
{
    // The frame comes once: later sizes are the window's own or the user's.
    auto framed = std::make_shared<bool>(false);
    window.Bind(wxEVT_SIZE,
                [&window, place = std::move(place), framed](wxSizeEvent& event)
                {
                    event.Skip();
                    if (*framed || !window.IsShown() || WorkArea(window).Contains(window.GetRect()))
                        return;
                    *framed = true;
                    place();
                });
}

wxRect MiddleOf(const wxRect& view)
{
    return {view.x + view.width / 3, view.y + view.height / 3, view.width - 2 * (view.width / 3),
            view.height - 2 * (view.height / 3)};
}

wxRect StripAbove(wxWindow& content)
{
    // A window not on the screen covers nothing.
    const wxWindow* top = wxGetTopLevelParent(&content);
    if (!top->IsShown())
        return {};
    wxRect strip = top->GetScreenRect();
    strip.height = std::max(content.ClientToScreen(wxPoint(0, 0)).y - strip.y, 0);
    return strip;
}

} // namespace platform
