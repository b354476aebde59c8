#pragma once

#include "platform/gfx/Surface.h"
#include "platform/gui/FullScreenView.h"
#include "render/ViewWindow.h"
#include "render/gui/ViewKeyCodes.h"

#include <wx/glcanvas.h>
#include <wx/timer.h>

#include <functional>

class CTrackView;
class LayoutView;

// The window the 3D view shows in: it draws the view's frames with GL,
// hands the view its timer ticks, sizes, keys and mouse buttons in the
// view's own terms, and opens the view's context menu.
class TrackViewCanvas final : public wxGLCanvas, public platform::gfx::Surface, public ViewWindow
{
public:
    TrackViewCanvas(wxWindow* parent, CTrackView& view);
    ~TrackViewCanvas() override;

    CTrackView& View() { return view_; }
    // Runs after each tick of the view's loop.
    void AfterEveryTick(std::function<void()> work) { afterTick_ = std::move(work); }

    // Surface
    int Width() const override;
    int Height() const override;
    void MakeCurrent() override;
    void Present() override;

    // ViewWindow
    platform::gfx::Surface* GetSurface() override;
    void Invalidate() override;
    void StartTimer(int periodMilliseconds) override;
    void CaptureMouse() override;
    void ReleaseMouse() override;
    bool HasCapture() const override;
    void ShowScrollBars(bool shown) override;
    void SetScrollBar(bool vertical, int minimum, int maximum, int position) override;
    void ShowFullScreen(bool on) override;
    void TrackContextMenu(int x, int y) override;
    void EditNode(cNode& node) override;
    void EditLink(cLink& link) override;
    std::optional<float> AskElevation(float preset) override;
    void KeepScreenSaverAway() override;
    void SetCursorShape(ViewCursor cursor) override;
    void ShowTip(int x, int y, const std::string& title, const std::string& text, int milliseconds) override;
    void MarkToDo() override;
    void TakeKeyboardFocus() override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnShow(wxShowEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    // The first time the window can be drawn into, the view makes its
    // device and starts its loop.
    void ActivateWhenShown();
    // Tells the view of the window's size unless it has it already.
    void PassSizeToView();

    CTrackView& view_;
    LeftControlKey leftControl_;
    wxTimer timer_;
    std::function<void()> afterTick_;
    bool activated_ = false;
    // The client and window sizes the view was last told of.
    wxSize viewClientSize_;
    wxSize viewWindowSize_;
    platform::FullScreenView fullScreen_{*this};
};

// The window on which the view is shown, when it is the program's 3D view;
// none for any other view.
wxWindow* CanvasOf(LayoutView* view);
