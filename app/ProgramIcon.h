#pragma once

#include <string>

// Vireon's icon for the desktop: a track running towards the horizon under
// an evening sky, as a scalable picture (SVG) that the desktop entry names.
std::string ProgramIconSvg();
