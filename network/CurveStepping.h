#pragma once

// A diagnostic switch of the program: positions along a link's curve are
// walked towards their distance in steps of 0.8 of what is left instead of
// all of it, so that the walk takes more, shorter steps to the same point.
namespace CurveStepping
{
inline bool ShorterSteps = false;
} // namespace CurveStepping
