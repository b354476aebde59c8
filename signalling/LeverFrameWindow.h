#pragma once

#include <functional>
#include <memory>
#include <string>

class cLeverFrame;
class LayoutView;

// The operating window of a lever frame as the frame sees it: it shows the
// frame's train register and its signed-on state. The frame owns its open
// window.
class LeverFrameWindow
{
public:
    virtual ~LeverFrameWindow() = default;

    // The register or the working state changed: show them again.
    virtual void Refresh() = 0;
    // A bell rang: the window comes back to full size in front.
    virtual void CallAttention() = 0;
    // A clicked lever is locked: says so beside the click point in the view,
    // with the expression that locks it.
    virtual void ShowLocked(int screenX, int screenY, const std::string& title, const std::string& expression) = 0;
};

// Makes the operating window of a frame opened from the view; the program
// installs its own, and without one frames are worked with no window.
using LeverFrameWindowMaker = std::function<std::unique_ptr<LeverFrameWindow>(cLeverFrame& frame, LayoutView* view)>;
void SetLeverFrameWindowMaker(LeverFrameWindowMaker maker);
