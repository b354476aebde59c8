/*
 * Works out a window's height from the time since the pointer was last at it, carrying the
 * unfolded height from Fold to Open.
 */
#include "signalling/WindowShrink.h"

#include "platform/core/Clock.h"

#include <algorithm>

namespace
{

std::int64_t Now()
{
    return platform::CurrentClock().HighResolutionCounter();
}

} // namespace

WindowShrink::WindowShrink() : lastAtWindow_(Now()) {}

int WindowShrink::NewHeight(bool leaving, int height)
{
    const platform::Clock& clock = platform::CurrentClock();
    if (!leaving)
    {
        lastAtWindow_ = Now();
        return Open(height, OpenHeight);
    }
    const double away =
        static_cast<double>(Now() - lastAtWindow_) / static_cast<double>(clock.HighResolutionFrequency());
    return away >= AwaySeconds && height > FoldsAbove ? Fold(height) : height;
}

int WindowShrink::Fold(int height)
{
    // Folding a window that is already 30 high keeps the remembered height.
    if (height > FoldedHeight)
        unfoldedHeight_ = height;
    return FoldedHeight;
}

int WindowShrink::Open(int height, int atLeast)
{
    // Folded from 350, a window opens at 350 even if only 200 is asked for.
    const int opened = std::max({height, atLeast, unfoldedHeight_});
    unfoldedHeight_ = 0;
    return opened;
}
