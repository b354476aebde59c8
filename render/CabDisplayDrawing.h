#pragma once

#include <string>
#include <vector>

class xDirectX;

// Draws the cab display's lines at the top left of the view.
void DrawCabDisplay(xDirectX& device, const std::vector<std::string>& lines);
