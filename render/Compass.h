#pragma once

#include <string>

// The status bar's compass for a look direction (plan x, plan y): the
// nearest of the eight names below the bearing, then the bearing in whole
// degrees, as "N.   0° " (the degree sign in the program's 8-bit text).
std::string CompassText(float lookX, float lookPlanY);
