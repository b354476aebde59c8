#pragma once

#include <cstdint>

// When a lever frame's operating window folds to its caption and opens
// again. The pointer moving over the view asks to fold it, which happens
// only once the pointer has stayed away from the window for 6 s; the pointer
// coming back to the window, or a bell, opens it again. Times come from the
// program's clock.
class WindowShrink
{
public:
    static constexpr int FoldedHeight = 30;
    // Only a window taller than this folds.
    static constexpr int FoldsAbove = 100;
    // A window opened again is at least this tall.
    static constexpr int OpenHeight = 200;
    static constexpr double AwaySeconds = 6.0;

    // The pointer was at the window when it opened.
    WindowShrink();

    // The height the window takes now, from its height `height`: with
    // `leaving` the pointer is over the view, without it the pointer is over
    // the window or a bell rang.
    int NewHeight(bool leaving, int height);
    // Folds a window of that height to its caption, keeping the height.
    int Fold(int height);
    // The height of a window opening again: at least `atLeast`, and the
    // whole height it had before it folded, so that its table shows.
    int Open(int height, int atLeast);

private:
    std::int64_t lastAtWindow_;
    int unfoldedHeight_ = 0;
};
