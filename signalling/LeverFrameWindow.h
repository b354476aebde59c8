#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    // A bell rang: the window comes back to full size, leaving the keys
    // where they are.
    virtual void CallAttention() = 0;
    // The pointer moved over the view (`leaving`) or over the window: a
    // window left alone long enough folds to its caption, one the pointer
    // comes back to opens again.
    virtual void AutoShrink(bool leaving) = 0;
    // A clicked lever is locked: says so beside the click point in the view,
    // with the expression that locks it.
    virtual void ShowLocked(int screenX, int screenY, const std::string& title, const std::string& expression) = 0;
    // The view, just entered into the box, shows the levers and instruments
    // at these points of its window, where they are clicked, and the tops of
    // the instruments' faces at `faceTops`: the window moves off them where
    // the display has room.
    virtual void StayClearOf(const std::vector<std::array<int, 2>>& clickPoints,
                             const std::vector<std::array<int, 2>>& faceTops) = 0;
};

// Makes the operating window of a frame opened from the view; the program
// installs its own, and without one frames are worked with no window.
using LeverFrameWindowMaker = std::function<std::unique_ptr<LeverFrameWindow>(cLeverFrame& frame, LayoutView* view)>;
void SetLeverFrameWindowMaker(LeverFrameWindowMaker maker);

// The frame's locking editor as the frame sees it: made once, on the first
// edit, and owned by the frame; destroying it closes the window.
class LockingEditorWindow
{
public:
    virtual ~LockingEditorWindow() = default;

    // Shows the frame's levers, diagram and not-block-post option as they
    // stand, and the window.
    virtual void Open() = 0;
};

// Makes a frame's locking editor; without one (the model tests) no editor
// opens.
using LockingEditorMaker =
    std::function<std::unique_ptr<LockingEditorWindow>(cLeverFrame& frame, LayoutView* view)>;
void SetLockingEditorMaker(LockingEditorMaker maker);
