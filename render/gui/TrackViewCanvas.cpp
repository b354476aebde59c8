/*
 * Joins the toolkit's window to the 3D view in both directions. Mouse, keyboard, scroll bar and
 * timer events are translated into the view's own codes and handed to it, while the view calls
 * back for repaints, mouse capture, menus, dialogs and cursors. The first paint that finds a
 * usable surface activates the view; sizes are held back until then. The constructor registers the
 * canvas with the view and the destructor withdraws it, so the view must outlive the canvas.
 */
#include "render/gui/TrackViewCanvas.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "library/LibraryIndex.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/gui/BalloonTip.h"
#include "platform/gui/GlCanvasSurface.h"
#include "platform/gui/WxText.h"
#include "render/LibraryWindow.h"
#include "render/TrackView.h"
#include "render/gui/ScreenSaverPoke.h"
#include "render/gui/ViewCommandTable.h"
#include "render/gui/ViewContextMenu.h"
#include "render/gui/ViewKeyCodes.h"
#include "terrain/gui/ElevationDialog.h"
#include "trains/CabKeys.h"
#include "trains/Train.h"
#include "ui/gui/ReducedEdition.h"

#include <wx/cursor.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>

namespace
{

// The button and key bits the view's mouse handlers take.
int MouseFlags(const wxMouseEvent& event)
{
    // The bits tell what is held at the moment, not which button caused the event: a right press
    // during a left drag gives 1 | 2 = 3.
    return (event.LeftIsDown() ? 1 : 0) | (event.RightIsDown() ? 2 : 0) |
           (event.ShiftDown() ? CTrackView::ShiftFlag : 0) |
           (event.ControlDown() ? CTrackView::ControlFlag : 0) | (event.MiddleIsDown() ? 16 : 0);
}

// With no default label, a compiler can warn when a new shape is missing here; a value without a
// case ends as the arrow.
wxStockCursor StockCursor(ViewCursor cursor)
{
    switch (cursor)
    {
    case ViewCursor::LayTrack:
        return wxCURSOR_PENCIL;
    case ViewCursor::OverNode:
        return wxCURSOR_BULLSEYE;
    case ViewCursor::Move:
        return wxCURSOR_SIZING;
    case ViewCursor::Rotate:
        return wxCURSOR_POINT_RIGHT;
    case ViewCursor::AreaCross:
        return wxCURSOR_CROSS;
    case ViewCursor::Brush:
        return wxCURSOR_PAINT_BRUSH;
    case ViewCursor::Eraser:
        return wxCURSOR_CHAR;
    case ViewCursor::Hand:
        return wxCURSOR_HAND;
    case ViewCursor::NotAllowed:
        return wxCURSOR_NO_ENTRY;
    case ViewCursor::Arrow:
        break;
    }
    return wxCURSOR_ARROW;
}

wxGLAttributes CanvasAttributes()
{
    wxGLAttributes attributes;
    // EndList closes the attribute list and has to come last. The double buffer is what Present
    // swaps.
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
    return attributes;
}

// Ends a drag from a library window on the view: the view's release places
// the model chosen in that window. Text dropped from anywhere else, while no
// such drag is pending, is refused.
class LibraryDropTarget final : public wxTextDropTarget
{
public:
    explicit LibraryDropTarget(TrackViewCanvas& canvas) : canvas_(canvas) {}

    bool OnDropText(wxCoord x, wxCoord y, const wxString&) override
    {
        CTrackView& view = canvas_.View();
        const bool pending =
            std::ranges::any_of(std::array{LibraryKind::Stock, LibraryKind::Scenery},
                                [&view](LibraryKind kind)
                                {
                                    // A library window that is not open counts as having nothing
                                    // to place.
                                    const LibraryWindow* window = view.GetLibraryWindow(kind);
                                    return window != nullptr && window->IsWaitingForPlacement();
                                });
        if (!pending)
            return false;
        // The drag began in another window, so the focus is fetched here for the keys that follow.
        // The drop then stands in for the button release that the view waits for.
        canvas_.SetFocus();
        view.OnLButtonUp(x, y);
        return true;
    }

private:
    TrackViewCanvas& canvas_;
};

} // namespace

// wxWANTS_CHARS brings keys such as Tab, Return and the arrows to the canvas, which the toolkit
// would otherwise use to move between controls. A resize repaints the whole window, not just the
// part uncovered.
TrackViewCanvas::TrackViewCanvas(wxWindow* parent, CTrackView& view)
    : wxGLCanvas(parent, CanvasAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS | wxHSCROLL | wxVSCROLL),
      view_(view)
{
    // Everything is drawn with GL; the toolkit must not clear underneath.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &TrackViewCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &TrackViewCanvas::OnSize, this);
    Bind(wxEVT_SHOW, &TrackViewCanvas::OnShow, this);
    Bind(wxEVT_KEY_DOWN, &TrackViewCanvas::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &TrackViewCanvas::OnKeyUp, this);
    Bind(wxEVT_KILL_FOCUS, &TrackViewCanvas::OnKillFocus, this);
    Bind(wxEVT_LEFT_DOWN, &TrackViewCanvas::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &TrackViewCanvas::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &TrackViewCanvas::OnLeftDoubleClick, this);
    Bind(wxEVT_RIGHT_UP, &TrackViewCanvas::OnRightUp, this);
    Bind(wxEVT_CONTEXT_MENU, &TrackViewCanvas::OnContextMenu, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &TrackViewCanvas::OnCaptureLost, this);
    Bind(wxEVT_MOTION, &TrackViewCanvas::OnMotion, this);
    Bind(wxEVT_RIGHT_DOWN, &TrackViewCanvas::OnRightDown, this);
    Bind(wxEVT_MOUSEWHEEL, &TrackViewCanvas::OnWheel, this);
    for (const auto& type :
         {wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN})
        Bind(type, &TrackViewCanvas::OnScroll, this);
    ShowScrollBars(false);
    timer_.Bind(wxEVT_TIMER,
                [this](wxTimerEvent&)
                {
                    // The view's tick comes first, so afterTick_ finds its results; the hook may
                    // be empty.
                    view_.OnTimer();
                    if (afterTick_)
                        afterTick_();
                });
    view_.SetWindow(this);
    // The window owns its drop target and deletes it.
    SetDropTarget(new LibraryDropTarget(*this));
}

TrackViewCanvas::~TrackViewCanvas()
{
    // Stopped first, so that no tick reaches the view once it has lost its window.
    timer_.Stop();
    view_.SetWindow(nullptr);
}

int TrackViewCanvas::Width() const
{
    // Physical pixels, as GL counts them: a client width of 800 at a scale of 2 gives 1600.
    return (GetClientSize() * GetContentScaleFactor()).GetWidth();
}

int TrackViewCanvas::Height() const
{
    return (GetClientSize() * GetContentScaleFactor()).GetHeight();
}

// GL calls go to whichever context is current on the thread, so this has to come before any
// drawing on the canvas.
void TrackViewCanvas::MakeCurrent()
{
    SetCurrent(platform::SharedGlContext(*this));
}

void TrackViewCanvas::Present()
{
    SwapBuffers();
}

platform::gfx::Surface* TrackViewCanvas::GetSurface()
{
    // GL can draw only into a window the display server shows.
    return platform::SharedGlContext(*this).IsOK() && IsShownOnScreen() ? this : nullptr;
}

void TrackViewCanvas::Invalidate()
{
    Refresh(false);
}

void TrackViewCanvas::StartTimer(int periodMilliseconds)
{
    timer_.Start(periodMilliseconds);
}

void TrackViewCanvas::CaptureMouse()
{
    // The toolkit wants captures and releases in pairs. With this check and the one in
    // ReleaseMouse, the view may call either twice, or release a mouse it has already lost.
    if (!wxGLCanvas::HasCapture())
        wxGLCanvas::CaptureMouse();
}

void TrackViewCanvas::ReleaseMouse()
{
    if (wxGLCanvas::HasCapture())
        wxGLCanvas::ReleaseMouse();
}

bool TrackViewCanvas::HasCapture() const
{
    return wxGLCanvas::HasCapture();
}

void TrackViewCanvas::TrackContextMenu(int x, int y)
{
    const std::unique_ptr<wxMenu> menu = CadetMode ? MakeCadetContextMenu() : MakeViewContextMenu();
    // Both start as false, so the item is off and unchecked unless the view says otherwise.
    bool enabled = false;
    bool checked = false;
    view_.OnUpdateSetShuntMove(enabled, checked);
    if (wxMenuItem* item = menu->FindItem(SetShuntMoveCommand))
    {
        item->Enable(enabled);
        item->Check(checked);
    }
    UpdateViewCommands(*menu, view_);
    // The call returns once the menu has closed and hands back the choice instead of sending a
    // menu event, so the command is run here. A menu closed without a choice gives wxID_NONE,
    // which takes the second branch.
    const int command = GetPopupMenuSelectionFromUser(*menu, x, y);
    if (command == SetShuntMoveCommand)
        view_.SetShuntMove();
    else
        RunViewCommand(command, view_, this);
}

void TrackViewCanvas::TakeKeyboardFocus()
{
    SetFocus();
}

void TrackViewCanvas::MarkToDo()
{
    RunViewCommand(EditCommand::MarkToDo, view_, this);
}

void TrackViewCanvas::EditNode(cNode& node)
{
    node.EditProperties(this, &view_);
}

void TrackViewCanvas::EditLink(cLink& link)
{
    // The link's dialog needs the document; without one nothing opens.
    if (cTrackDoc* document = view_.GetDocument())
        link.EditProperties(this, *document, &view_);
}

void TrackViewCanvas::ShowScrollBars(bool shown)
{
    AlwaysShowScrollbars(shown, shown);
    // A bar with nothing to scroll is not shown.
    if (!shown)
    {
        SetScrollbar(wxHORIZONTAL, 0, 0, 0);
        SetScrollbar(wxVERTICAL, 0, 0, 0);
    }
}

// Shifts the range to begin at 0, with a thumb of 1. For -50 to 100 at position 0 the bar gets
// position 50 and a range of 151, whose last position, 150, stands for 100.
void TrackViewCanvas::SetScrollBar(bool vertical, int minimum, int maximum, int position)
{
    // The toolkit's bars start at 0.
    SetScrollbar(vertical ? wxVERTICAL : wxHORIZONTAL, position - minimum, 1, maximum - minimum + 1);
}

void TrackViewCanvas::OnScroll(wxScrollWinEvent& event)
{
    // Just the four types bound in the constructor arrive here, so the last case can only be a
    // page down.
    const wxEventType type = event.GetEventType();
    // The view takes the bars' line and page steps as numbered codes.
    const int code = type == wxEVT_SCROLLWIN_LINEUP     ? 0
                     : type == wxEVT_SCROLLWIN_LINEDOWN ? 1
                     : type == wxEVT_SCROLLWIN_PAGEUP   ? 2
                                                        : 3;
    if (event.GetOrientation() == wxVERTICAL)
        view_.OnVScroll(code);
    else
        view_.OnHScroll(code);
}

void TrackViewCanvas::ShowFullScreen(bool on)
{
    fullScreen_.Show(on);
}

std::optional<float> TrackViewCanvas::AskElevation(float preset)
{
    // The leading :: reaches the free function, which the member of the same name would hide.
    return ::AskElevation(this, preset);
}

void TrackViewCanvas::KeepScreenSaverAway()
{
    PokeScreenSaver();
}

// Called on each paint, it does its work once, on the first that has a surface; until then it
// returns and the next paint tries again. The view gets its size before it is activated.
void TrackViewCanvas::ActivateWhenShown()
{
    if (activated_ || GetSurface() == nullptr)
        return;
    activated_ = true;
    // The view's keys work without a click first.
    SetFocus();
    PassSizeToView();
    view_.OnActivateView(false);
}

void TrackViewCanvas::PassSizeToView()
{
    // Scroll bars that come or go change the client size and leave the outer size alone, so both
    // are compared.
    const wxSize client = GetClientSize();
    const wxSize window = GetSize();
    // The toolkit also reports a size that did not change (a layout of the
    // frame around the view); the view resets its device on a size, which
    // throws away every drawing it has built.
    if (client == viewClientSize_ && window == viewWindowSize_)
        return;
    // Remembered before the call, so that a size event raised while the view handles this one is
    // compared with the new values.
    viewClientSize_ = client;
    viewWindowSize_ = window;
    view_.OnSize(client.x, client.y, window.x, window.y);
}

void TrackViewCanvas::OnPaint(wxPaintEvent&)
{
    // Needed although GL does the drawing: without a paint DC the toolkit may keep asking for the
    // same paint.
    wxPaintDC paint(this);
    ActivateWhenShown();
    view_.OnPaint();
}

void TrackViewCanvas::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // Before the window shows there is nothing to make a device for.
    if (!activated_)
        return;
    PassSizeToView();
}

void TrackViewCanvas::OnShow(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown())
        Refresh(false);
}

void TrackViewCanvas::OnKeyDown(wxKeyEvent& event)
{
    // The driver of the followed train works its controls from the keyboard.
    const int cabKey = CabKeyCode(event.GetKeyCode());
    // The key is not used up by the train and goes on to the view as well. Ctrl or Alt keeps it
    // from the train, so a shortcut does not move a control.
    if (CTrain* train = view_.GetFollowedTrain();
        train != nullptr && cabKey != 0 && !event.ControlDown() && !event.AltDown())
        train->CabKeyboard(cabKey);
    // Brought up to date with this event first, because ViewKeyCode reads it.
    leftControl_.Follow(event);
    int flags = 0;
    const int key = ViewKeyCode(event, leftControl_, flags);
    const bool letter = key >= 'A' && key <= 'Z';
    // Alt with a letter opens a menu; the view never sees it.
    if (key == 0 || (letter && event.AltDown()))
    {
        // An event that is not skipped ends here, and the menu would never hear of its letter.
        event.Skip();
        return;
    }
    view_.OnKeyDown(key, 1, flags);
    // Ctrl with a letter is also a shortcut of the frame's menus (Ctrl+S),
    // which hears of it only when the view lets the key go on.
    if (letter && event.ControlDown())
        event.Skip();
}

void TrackViewCanvas::OnKeyUp(wxKeyEvent& event)
{
    leftControl_.Follow(event);
    int flags = 0;
    // Unlike a press, a release is passed on even when its code is 0.
    view_.OnKeyUp(ViewKeyCode(event, leftControl_, flags));
    event.Skip();
}

void TrackViewCanvas::OnKillFocus(wxFocusEvent& event)
{
    // A key held now is let go in another window, where the view never
    // hears of it.
    leftControl_.LetGo();
    view_.OnKeyboardLost();
    // The toolkit does work of its own when the focus goes, so the event has to travel on.
    event.Skip();
}

void TrackViewCanvas::OnLeftDown(wxMouseEvent& event)
{
    // The event is not skipped, so the toolkit's own click handling does not fetch the focus; this
    // line does.
    SetFocus();
    platform::CloseBalloonTip();
    view_.OnLButtonDown(event.GetX(), event.GetY());
}

void TrackViewCanvas::OnLeftUp(wxMouseEvent& event)
{
    view_.OnLButtonUp(event.GetX(), event.GetY());
}

// The second press of a double click comes as this event in place of another left down.
void TrackViewCanvas::OnLeftDoubleClick(wxMouseEvent& event)
{
    view_.OnLButtonDblClk(event.GetX(), event.GetY());
}

void TrackViewCanvas::OnRightUp(wxMouseEvent& event)
{
    view_.OnRButtonUp(event.GetX(), event.GetY());
    // Skipped, so that the toolkit can go on to its own handling of the right button.
    event.Skip();
}

void TrackViewCanvas::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint point = event.GetPosition();
    // A menu asked for from the keyboard has no position and opens in the middle: (400, 300) in a
    // client area of 800 by 600. Otherwise the point comes in screen coordinates and is converted.
    point = point == wxDefaultPosition ? wxPoint(GetClientSize().x / 2, GetClientSize().y / 2)
                                       : ScreenToClient(point);
    view_.OnContextMenu(point.x, point.y);
}

void TrackViewCanvas::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The toolkit took the mouse away; the view's drag ends with it.
    const wxPoint point = ScreenToClient(wxGetMousePosition());
    view_.OnLButtonUp(point.x, point.y);
}

void TrackViewCanvas::SetCursorShape(ViewCursor cursor)
{
    SetCursor(wxCursor(StockCursor(cursor)));
}

void TrackViewCanvas::ShowTip(int x, int y, const std::string& title, const std::string& text,
                              int milliseconds)
{
    platform::ShowBalloonTip(*this, x, y, title, text, milliseconds);
}

void TrackViewCanvas::OnMotion(wxMouseEvent& event)
{
    view_.OnMouseMove(MouseFlags(event), event.GetX(), event.GetY());
}

void TrackViewCanvas::OnRightDown(wxMouseEvent& event)
{
    view_.OnRButtonDown(MouseFlags(event), event.GetX(), event.GetY());
    event.Skip();
}

void TrackViewCanvas::OnWheel(wxMouseEvent& event)
{
    // A sideways wheel is left to the toolkit. The rotation passed on for the vertical one is
    // signed, its sign giving the direction.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL)
    {
        event.Skip();
        return;
    }
    view_.OnMouseWheel(MouseFlags(event), event.GetWheelRotation());
}

// Null when the view is null or no CTrackView, when it has no window, or when its window is not a
// toolkit one. The second cast goes sideways, from the view's window interface to the wxWindow
// that the same object also is.
wxWindow* CanvasOf(LayoutView* view)
{
    auto* track = dynamic_cast<CTrackView*>(view);
    return track != nullptr ? dynamic_cast<wxWindow*>(track->GetWindow()) : nullptr;
}
