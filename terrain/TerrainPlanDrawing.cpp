#include "terrain/Terrain.h"

#include "platform/core/Strings.h"
#include "platform/draw2d/Canvas.h"
#include "platform/draw2d/ViewMapping.h"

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
        if (!(px > 0.0 && px < canvas.GetWidth() && py > 0.0 && py < canvas.GetHeight()))
            continue;
        canvas.MoveTo(px - CrossHalf, py - CrossHalf);
        canvas.LineTo(px + CrossHalf, py + CrossHalf);
        canvas.MoveTo(px - CrossHalf, py + CrossHalf);
        canvas.LineTo(px + CrossHalf, py - CrossHalf);
        canvas.Text(px, py, platform::Format("%d", static_cast<int>(heights_[n])));
    }
}
