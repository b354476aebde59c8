#include "app/TreeBrush.h"

#include "app/TrackDoc.h"
#include "app/TreePlacement.h"
#include "network/PlanGeometry.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// A count of trees or strokes taken from a brush's figures; false when the
// figures give none that can be counted (not a number, or beyond an int).
bool CountFrom(double value, int& count)
{
    const double whole = std::trunc(value);
    if (!(whole >= 0.0 && whole <= std::numeric_limits<int>::max()))
        return false;
    count = static_cast<int>(whole);
    return true;
}

// A brush that can plant at all: some kind allowed (drawing kinds until an
// allowed one comes would never end otherwise), and a density that gives a
// grid its spacing.
bool CanPlant(const TreeBrush& brush)
{
    return std::isfinite(brush.density) && (brush.density > 0.0f || !brush.grid) &&
           std::any_of(brush.kinds.begin(), brush.kinds.end(), [](std::int32_t kind) { return kind != 0; });
}

} // namespace

void cTrackDoc::PlantTreesAlongStroke(float x1, float y1, const TreeBrush& brush, float x2, float y2)
{
    if (!(brush.width > 0.0f))
    {
        PlantTrees(x1, y1, brush, x2, y2);
        return;
    }
    const float length = PlanDistance(x1, y1, x2, y2);
    const float half = brush.width / 2.0f;
    int strokes = 0;
    // A stroke of no length has no direction to spread the strokes across.
    if (!(length > 0.0f) || !CanPlant(brush) || !CountFrom(half * brush.density + 1.0, strokes) ||
        strokes < 1)
        return;
    const float normalX = (y2 - y1) / length;
    const float normalY = (x1 - x2) / length;
    for (int k = -strokes; k <= strokes; ++k)
    {
        const float offset = k * half / strokes;
        PlantTrees(x1 + normalX * offset, y1 + normalY * offset, brush, x2 + normalX * offset,
                   y2 + normalY * offset);
    }
}

void cTrackDoc::PlantTrees(float x1, float y1, const TreeBrush& brush, float x2, float y2)
{
    const float length = PlanDistance(x1, y1, x2, y2);
    int count = 0;
    if (!(length > 0.0f) || !CanPlant(brush) || !CountFrom(length * 2.0 * brush.density + 1.0, count))
        return;

    platform::Random& random = platform::ProgramRandom();
    for (int i = 0; i < count; ++i)
    {
        if (!brush.grid && random.Next() % 1000 < 500)
            continue;
        const float size =
            brush.minSize + (brush.maxSize - brush.minSize) * ((random.Next() % 1000) / 1000.0f);
        int kind = random.Next() % TreeBrush::KindCount;
        while (!brush.kinds[kind])
            kind = random.Next() % TreeBrush::KindCount;
        const float width = TreeWidth(kind, size);

        float x = x1 + i * (x2 - x1) / count;
        float y = y1 + i * (y2 - y1) / count;
        if (brush.grid)
        {
            x = std::trunc(x * brush.density) / brush.density;
            y = std::trunc(y * brush.density) / brush.density;
            if (FindSceneryNear(x, y, false, 0.8f / brush.density))
                continue;
        }
        else
        {
            x += ((random.Next() % 1000) - 500) * brush.scatter / 500.0f;
            y += ((random.Next() % 1000) - 500) * brush.scatter / 500.0f;
            if (FindSceneryNear(x, y, false, width / 2.0f))
                continue;
        }

        PlantTreeClearOfTrack(*this, x, y, kind, width, size);
    }
    SetModifiedFlag();
}
