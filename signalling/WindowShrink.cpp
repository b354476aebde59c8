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
        return std::max(height, OpenHeight);
    }
    const double away =
        static_cast<double>(Now() - lastAtWindow_) / static_cast<double>(clock.HighResolutionFrequency());
    return away >= AwaySeconds && height > FoldsAbove ? FoldedHeight : height;
}
