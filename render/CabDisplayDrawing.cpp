/*
 * Stacks the cab display's lines downwards from (15, 25), 15 pixels apart, so the third stands at
 * y = 55; empty lines keep their place.
 */
#include "render/CabDisplayDrawing.h"

#include "render/Device.h"

#include <cstdint>

namespace
{

constexpr std::uint32_t CabDisplayColour = 0xA0FFFF32;
constexpr int FirstLineY = 25;
constexpr int LineSpacing = 15;
constexpr int LineX = 15;

} // namespace

void DrawCabDisplay(xDirectX& device, const std::vector<std::string>& lines)
{
    int y = FirstLineY;
    for (const std::string& line : lines)
    {
        device.DrawText(LineX, y, CabDisplayColour, line);
        y += LineSpacing;
    }
}
