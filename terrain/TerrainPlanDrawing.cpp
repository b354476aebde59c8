/*
 * Draws the terrain in plan in two ways: crosses with heights for the user points on a canvas, and
 * a raster of coloured squares for a printed page. DrawOnPlan samples the document's terrain
 * height on a regular grid, and PlanColour turns each height into a colour relative to the highest
 * user point.
 */
#include "terrain/Terrain.h"

#include "app/TrackDoc.h"
#include "platform/core/Strings.h"
#include "platform/draw2d/Canvas.h"
#include "platform/draw2d/ViewMapping.h"
#include "ui/PrintSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

constexpr double CrossHalf = 3.0;

} // namespace

void cTerrain::DrawUserPoints(platform::Canvas& canvas, const platform::ViewMapping& mapping) const
{
    for (std::size_t n = 0; n < positions_.size(); ++n)
    {
        if (!IsUserPoint(n))
            continue;
        double px = positions_[n].x;
        double py = positions_[n].y;
        mapping.ToCanvas(px, py);
        // Written as a negated test so that a coordinate that is not a number is skipped as well.
        if (!(px > 0.0 && px < canvas.GetWidth() && py > 0.0 && py < canvas.GetHeight()))
            continue;
        canvas.MoveTo(px - CrossHalf, py - CrossHalf);
        canvas.LineTo(px + CrossHalf, py + CrossHalf);
        canvas.MoveTo(px - CrossHalf, py + CrossHalf);
        canvas.LineTo(px + CrossHalf, py - CrossHalf);
        // The label drops the decimals: 12.9 reads "12".
        canvas.Text(px, py, platform::Format("%d", static_cast<int>(heights_[n])));
    }
}

// Below 0 there is one fixed colour. From 0 up, the square root gives low ground more of the
// colour range: with the highest point at 100, a height of 25 has share 0.5 and the colour 212,
// 246, 149.
platform::Colour cTerrain::PlanColour(float height, float highestUserPoint)
{
    if (height < 0.0f)
        return {136, 255, 255};
    const double top = std::sqrt(std::max(highestUserPoint, 0.0f));
    // With no user point above 0 every dry point stands at the top.
    const double share = top > 0.0 ? std::sqrt(height) / top : (height > 0.0f ? 1.0 : 0.0);
    // Above the highest user point the colours stop at their ends instead of
    // wrapping round to dark.
    const auto component = [](double value)
    { return static_cast<std::uint8_t>(std::clamp(static_cast<int>(value), 0, 255)); };
    return {component(170.0 + 85.0 * share), component(238.0 + 17.0 * share), component(170.0 - 42.0 * share)};
}

void cTerrain::DrawOnPlan(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup) const
{
    if (setup.Document == nullptr)
        return;
    const float highest = GetHighestUserPoint();
    // About one dot every 5 pixels of the page, never closer than 10 m.
    int step = 10;
    // A page 1000 wide has room for 200 dots, so 6000 m across gives a step of 30 m. Pages under 5
    // pixels are passed over to avoid dividing by 0. The larger step of the two directions serves
    // both.
    if (const int across = info.pageWidth / 5; across > 0)
        step = std::max(step, (setup.XMax - setup.XMin) / across);
    if (const int down = info.pageHeight / 5; down > 0)
        step = std::max(step, (setup.YMax - setup.YMin) / down);
    // 64-bit counters cannot overflow when a step goes past an upper limit near the end of the int
    // range.
    for (std::int64_t x = setup.XMin; x < setup.XMax; x += step)
    {
        for (std::int64_t y = setup.YMin; y < setup.YMax; y += step)
        {
            float height = 0.0f;
            if (!setup.Document->GetTerrainHeight(static_cast<float>(x), static_cast<float>(y), height))
                continue;
            float pageX = 0.0f;
            float pageY = 0.0f;
            PlanToPage(static_cast<float>(x), static_cast<float>(y), pageX, pageY, info, setup);
            // Whole page positions keep the squares equal in size, each 4 wide on a spacing of
            // about 5.
            const double left = static_cast<int>(pageX);
            const double top = static_cast<int>(pageY);
            canvas.FillRectangle(left, top, left + 4, top + 4, PlanColour(height, highest));
        }
    }
}
