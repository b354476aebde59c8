#pragma once

#include <cmath>

// "Run train to distance" stops the train on the first tick whose move is
// longer than what was left to the target, whichever side the target lies.
inline bool PassesTarget(float previous, float now, float target)
{
    return std::fabs(now - previous) > std::fabs(now - target);
}
