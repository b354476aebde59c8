#pragma once

#include "platform/gfx/Surface.h"
#include "render/ViewCursor.h"

#include <optional>
#include <string>

class cLink;
class cNode;

// What the view asks of the window it shows in. The program's window is a
// GL canvas; tests put a recorder in its place.
class ViewWindow
{
public:
    virtual ~ViewWindow() = default;

    // What the device draws into; none while the window cannot be drawn.
    virtual platform::gfx::Surface* GetSurface() = 0;
    // Asks for a paint; the frame is drawn there.
    virtual void Invalidate() = 0;
    // Ticks of the view's timer arrive as CTrackView::OnTimer.
    virtual void StartTimer(int periodMilliseconds) = 0;

    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    virtual bool HasCapture() const = 0;

    virtual void ShowScrollBars(bool shown) = 0;
    // Puts the horizontal or the vertical bar's range and position.
    virtual void SetScrollBar(bool vertical, int minimum, int maximum, int position) = 0;
    // The window covers the whole screen, above everything else, or goes
    // back to its place in its frame.
    virtual void ShowFullScreen(bool on) = 0;

    // Opens the view's context menu at the window point and returns once it
    // has closed.
    virtual void TrackContextMenu(int x, int y) = 0;
    // The node's property sheet, or the link's "Edit Link" dialog, modally
    // over the window; returns once it has closed.
    virtual void EditNode(cNode& node) = 0;
    virtual void EditLink(cLink& link) = 0;
    // The "Elevation" prompt modally over the window, showing `preset`: the
    // height entered, none when cancelled.
    virtual std::optional<float> AskElevation(float preset) = 0;
    // Tells the desktop the user is present, so the screen saver stays off.
    virtual void KeepScreenSaverAway() = 0;
    // The pointer's shape while it is over the window.
    virtual void SetCursorShape(ViewCursor) {}
    // A balloon at the window point with a title over the text, gone after
    // the time given.
    virtual void ShowTip(int /*x*/, int /*y*/, const std::string& /*title*/, const std::string& /*text*/,
                         int /*milliseconds*/)
    {
    }
    // "Mark ToDo": asks for a note and pins it at the point last clicked.
    virtual void MarkToDo() {}
};
