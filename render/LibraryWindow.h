#pragma once

#include <string>

// A library window (rolling stock or scenery) as the view sees it: the model
// chosen there and the drag from it that the view's next left release ends.
class LibraryWindow
{
public:
    virtual ~LibraryWindow() = default;

    // The name last chosen in the window; empty before any choice.
    virtual std::string GetChosenModel() const = 0;
    // A drag from the window toward the view is under way.
    virtual bool IsWaitingForPlacement() const = 0;
    virtual void StopWaitingForPlacement() = 0;
    // Closes the window for good, as a rebuild of its index does: it would
    // list what the old index held.
    virtual void Dismiss() = 0;
};
