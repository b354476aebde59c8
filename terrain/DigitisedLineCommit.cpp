#include "terrain/DigitisedLineCommit.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "app/TreeBrush.h"
#include "app/TreePlacement.h"
#include "common/ProgramLog.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "terrain/PolygonRegion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

constexpr float CoastOffset = 5.0f;
// Some seconds of planting: an area of 2 km by 2 km at a tree a metre.
constexpr double MostTreeAreaPoints = 4.0e6;
// Laid links snap to nodes within this distance, and the heights pass finds
// the new track's nodes by it.
constexpr float NodeReach = 2.0f;

// The bearing of the line at each point: at an inner point the direction from
// the point before to the point after, at the ends that of the next inner
// point; a line of two points is laid due north.
std::vector<double> LineHeadings(const std::vector<DigitisedPoint>& line)
{
    const std::size_t n = line.size();
    std::vector<double> headings(n, 0.0);
    if (n < 3)
        return headings;
    for (std::size_t j = 1; j + 1 < n; ++j)
        headings[j] = std::atan2(line[j + 1].x - line[j - 1].x, line[j + 1].y - line[j - 1].y);
    headings[0] = headings[1];
    headings[n - 1] = headings[n - 2];
    return headings;
}

struct TrackPoint
{
    float x;
    float y;
};

} // namespace

void CommitContour(cTrackDoc& document, const std::vector<DigitisedPoint>& line)
{
    for (const DigitisedPoint& point : line)
        document.AddTerrainPoint(point.x, point.y, point.elevation);
}

void CommitCoastline(cTrackDoc& document, const std::vector<DigitisedPoint>& line, float left, float right)
{
    for (std::size_t j = 1; j < line.size(); ++j)
    {
        const DigitisedPoint& p = line[j];
        const float dx = p.x - line[j - 1].x;
        const float dy = p.y - line[j - 1].y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Coinciding points give no direction: the ground refuses the
        // points that are not numbers.
        const float ox = dy * CoastOffset / length;
        const float oy = -dx * CoastOffset / length;
        document.AddTerrainPoint(p.x + ox, p.y + oy, right);
        document.AddTerrainPoint(p.x - ox, p.y - oy, left);
    }
}

int FillTreesInArea(cTrackDoc& document, const std::vector<DigitisedPoint>& line, const TreeBrush& brush,
                    platform::Random& random)
{
    if (std::none_of(brush.kinds.begin(), brush.kinds.end(), [](std::int32_t kind) { return kind != 0; }))
    {
        platform::CurrentHost().Beep();
        LogDiagnostic("DoFillTrees error");
        return 0;
    }
    const std::optional<PolygonRegion> region = PolygonRegion::Make(line, 1.0f);
    // A density of none would make the grid one point at an infinite step.
    if (!region || !(brush.density > 0.0f) || !std::isfinite(brush.density))
    {
        platform::CurrentHost().Beep();
        LogDiagnostic("DoFillTrees error 2");
        return 0;
    }

    // The step is taken in single precision, so that a density of 0.1
    // steps 10 m exactly.
    const double step = 1.0f / brush.density;
    const PolygonRegion::Box& box = region->Bounds();
    // The grid is walked on the window's thread: a dense grid over a large
    // area would hold the program for hours.
    const double gridPoints =
        (std::floor((box.bottom - box.top) / step) + 1.0) * (std::floor((box.right - box.left) / step) + 1.0);
    if (!(gridPoints <= MostTreeAreaPoints))
    {
        platform::ShowMessage(platform::Format(
            "The area holds %.0f places for trees at this density; at most %.0f can be filled at once.",
            gridPoints, MostTreeAreaPoints));
        return 0;
    }
    int planted = 0;
    // Rows and columns are counted from the box's edge rather than summed,
    // so that a fine step does not drift.
    for (long row = 0;; ++row)
    {
        const double y = box.top + row * step;
        if (y > box.bottom)
            break;
        for (long column = 0;; ++column)
        {
            const double x = box.left + column * step;
            if (x > box.right)
                break;
            if (!region->Contains(static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y))))
                continue;
            const float height =
                brush.minSize + (brush.maxSize - brush.minSize) * static_cast<float>(random.Next() % 1000) / 1000.0f;
            int kind = random.Next() % TreeBrush::KindCount;
            while (!brush.kinds[kind])
                kind = random.Next() % TreeBrush::KindCount;
            const float width = TreeWidth(kind, height);
            const float treeX = static_cast<float>(x + (random.Next() % 1000 - 500) * step / 1000.0);
            const float treeY = static_cast<float>(y + (random.Next() % 1000 - 500) * step / 1000.0);
            if (PlantTreeClearOfTrack(document, treeX, treeY, kind, width, height))
                ++planted;
        }
    }
    if (planted > 0)
        document.SetModifiedFlag();
    return planted;
}

void LayDigitisedTrack(cTrackDoc& document, LayoutView& view, const std::vector<DigitisedPoint>& line,
                       const DigitisedTrackOptions& options)
{
    view.ReadTrackLayingOptions();
    const std::size_t n = line.size();
    if (n < 2)
        return;
    const float e0 = options.initialElevation;
    const float e1 = options.finalElevation;
    const std::vector<double> headings = LineHeadings(line);
    const float half = options.doubleLine ? view.GetTrackLayingSettings().doubleLineSpacing / 2.0f : 0.0f;
    // The right-hand track first (the only one of a single line), then the
    // left-hand one.
    const std::vector<float> sides = options.doubleLine ? std::vector<float>{1.0f, -1.0f} : std::vector<float>{1.0f};
    const auto trackPoint = [&](std::size_t j, std::size_t headingIndex, float side)
    {
        const double across = headings[headingIndex] + M_PI / 2.0;
        return TrackPoint{static_cast<float>(line[j].x + side * half * std::sin(across)),
                          static_cast<float>(line[j].y + side * half * std::cos(across))};
    };

    double total = 0.0;
    for (const float side : sides)
    {
        for (std::size_t j = 1; j + 1 < n; ++j)
        {
            const TrackPoint here = trackPoint(j, j, side);
            const TrackPoint before = trackPoint(j - 1, j - 1, side);
            view.AddNodeAt(here.x, here.y, e0, headings[j]);
            const float length = view.LayLinkWithSettings(before.x, before.y, e0, here.x, here.y, e0);
            if (side > 0.0f)
                total += length;
        }
    }
    for (const float side : sides)
    {
        const TrackPoint last = trackPoint(n - 1, n - 1, side);
        const TrackPoint before = trackPoint(n - 2, n - 1, side);
        view.AddNodeAt(last.x, last.y, e1, headings[n - 1]);
        const float length = view.LayLinkWithSettings(before.x, before.y, line[n - 2].elevation, last.x, last.y, e1);
        if (side > 0.0f)
            total += length;
    }

    std::vector<cNode*> laid;
    double run = 0.0;
    cNode* previous = nullptr;
    for (std::size_t j = 0; j < n; ++j)
    {
        const TrackPoint here = trackPoint(j, j, 1.0f);
        cNode* node = document.FindNearestNode(here.x, here.y, NodeReach);
        if (j > 0 && previous != nullptr)
        {
            int end = 0;
            int slot = 0;
            if (previous->FindConnectionTo(here.x, here.y, end, slot))
            {
                float length = 0.0f;
                previous->GetLinkLength(end, slot, length);
                run += length;
            }
        }
        float height = 0.0f;
        if (!(options.layAtTerrain && document.GetTerrainHeight(here.x, here.y, height)))
            height = total > 0.0 ? static_cast<float>(e0 + (e1 - e0) * run / total) : e0;
        if (node != nullptr)
        {
            node->SetHeight(height);
            node->AlignHeadingToNeighbours();
            laid.push_back(node);
            if (options.doubleLine)
            {
                const TrackPoint beside = trackPoint(j, j, -1.0f);
                if (cNode* other = document.FindNearestNode(beside.x, beside.y, NodeReach))
                {
                    other->SetHeight(height);
                    other->AlignHeadingToNeighbours();
                    laid.push_back(other);
                }
            }
        }
        previous = node;
    }

    if (e1 != e0 || options.layAtTerrain)
    {
        for (cNode* node : laid)
            node->Update();
    }
}
