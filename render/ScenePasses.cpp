#include "render/ScenePasses.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Clock.h"
#include "platform/core/Strings.h"
#include "render/D3DLabelList.h"
#include "render/Device.h"
#include "render/DisplayRanges.h"
#include "render/LinkDrawing.h"
#include "render/NodeDrawing.h"
#include "render/TrackView.h"
#include "render/TrainDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{

constexpr int MapEdge = std::numeric_limits<std::uint16_t>::max();
constexpr int EndsPerNode = 2;
constexpr int SlotsPerEnd = 4;
constexpr std::uint32_t CellLabelColour = 0xFFFF0000;
constexpr int StatisticsTop = 22;
constexpr int StatisticsStep = 20;
constexpr int TimingsLeft = 240;
constexpr double BarPerTick = 0.002;

std::uint16_t CellIndex(float coordinate)
{
    return static_cast<std::uint16_t>(static_cast<int>(std::trunc(coordinate / CVRNMap::CellSize)));
}

float RangeOf(DisplayRanges::Index index)
{
    return static_cast<float>(DisplayRangesInForce.metres[index]);
}

// The map walk takes the cells whose centre lies within the area grown by
// one cell: the area is shrunk by as much.
MapRect WalkArea(const CellRect& rect)
{
    return {rect.x1 * CVRNMap::CellSize + CVRNMap::CellSize, rect.x2 * CVRNMap::CellSize,
            rect.y1 * CVRNMap::CellSize + CVRNMap::CellSize, rect.y2 * CVRNMap::CellSize};
}

// Times one pass with the high-resolution counter.
class PassTimer
{
public:
    explicit PassTimer(std::int64_t& ticks)
        : ticks_(ticks), started_(platform::CurrentClock().HighResolutionCounter())
    {
    }
    ~PassTimer() { ticks_ = platform::CurrentClock().HighResolutionCounter() - started_; }
    PassTimer(const PassTimer&) = delete;
    PassTimer& operator=(const PassTimer&) = delete;

private:
    std::int64_t& ticks_;
    std::int64_t started_;
};

} // namespace

CellRect CellRectAround(float x, float y, int radius)
{
    const std::uint16_t cx = CellIndex(x);
    const std::uint16_t cy = CellIndex(y);
    const auto low = [radius](int centre)
    { return static_cast<std::uint16_t>(centre > radius ? centre - radius : 0); };
    const auto high = [radius](int centre)
    { return static_cast<std::uint16_t>(centre < MapEdge - radius ? centre + radius : MapEdge); };
    return {low(cx), low(cy), high(cx), high(cy)};
}

WorldRect CellCentres(const CellRect& rect)
{
    const auto centre = [](std::uint16_t cell) { return (cell + 0.5f) * CVRNMap::CellSize; };
    return {centre(rect.x1), centre(rect.x2), centre(rect.y1), centre(rect.y2)};
}

void ScenePasses::Clear()
{
    nodes_.Clear();
    links_.Clear();
}

template <typename Draw> void ScenePasses::Timed(Pass pass, Draw&& draw)
{
    PassTimer timer(timings_[pass]);
    draw();
}

void ScenePasses::RenderScene(CTrackView& view, cTrackDoc& document)
{
    xDirectX* device = view.GetDevice();
    if (device == nullptr)
        return;
    const int radius =
        static_cast<std::int16_t>(std::max({RangeOf(DisplayRanges::Track), RangeOf(DisplayRanges::Scenery),
                                            RangeOf(DisplayRanges::OverheadLine)}) /
                                  CVRNMap::CellSize);
    view.SetFogColourByTime();
    view.ClearCabHotspots();
    float eyeX = 0, eyeHeight = 0, eyeY = 0;
    view.GetCameraPosition(eyeX, eyeHeight, eyeY);
    rect_ = CellRectAround(eyeX, eyeY, radius);
    area_ = CellCentres(rect_);

    Timed(NodeFetch,
          [&]
          {
              // Nodes tell no view when they are freed: the set holds this
              // frame's nodes only.
              nodes_.Clear();
              FetchRenderNodes(view, document);
          });
    Timed(Scenery, [&] { RenderScenery(view, document); });
    Timed(NodeRender, [&] { RenderNodes(view); });
    Timed(Links, [&] { RenderRenderLinks(view); });
    // The signals' flags draw here.
    Timed(SignalFlags, [] {});
    Timed(Trains, [&] { DrawTrains(view, document); });
    device->SetDarkness(0);
    device->SetFillLight(0);
    device->SetFog(0, view.GetFogColour());

    for (int pass = 0; pass < Count; ++pass)
        smoothed_[pass] = 0.9 * smoothed_[pass] + 0.1 * static_cast<double>(timings_[pass]);
    if (view.IsStatisticsShown())
        DrawStatistics(*device);
}

// Walks only the map nodes over the rectangle, so the cost follows the
// cells in view, not the size of the layout.
void ScenePasses::FetchRenderNodes(CTrackView& view, cTrackDoc& document)
{
    const float range = RangeOf(DisplayRanges::Track);
    document.GetMap().ForEachCellNear(
        WalkArea(rect_),
        [&](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
            {
                const bool visible =
                    view.IsVisibleWithin(node->GetX(), node->GetY(), node->GetHeight(), range);
                if (visible)
                    nodes_.Add(node);
                CollectNodeLinks(view, *node, visible);
            }
            return true;
        });
}

void ScenePasses::CollectNodeLinks(CTrackView& view, cNode& node, bool visible)
{
    for (int end = 0; end < EndsPerNode; ++end)
    {
        for (int slot = 0; slot < SlotsPerEnd; ++slot)
        {
            cLink* link = node.GetLink(end, slot);
            if (link != nullptr && !links_.Contains(link) && (visible || IsLinkInView(*link, view)))
                links_.Add(link);
        }
    }
}

// The cells' labels; scenery items and trees have no render objects yet.
void ScenePasses::RenderScenery(CTrackView& view, cTrackDoc& document)
{
    if (!view.IsShowLabels())
        return;
    document.GetMap().ForEachCellNear(WalkArea(rect_),
                                      [&](cCell& cell, std::uint16_t cx, std::uint16_t cy)
                                      {
                                          if (!cell.HasLabel())
                                              return true;
                                          const float x = (cx + 0.5f) * CVRNMap::CellSize;
                                          const float y = (cy + 0.5f) * CVRNMap::CellSize;
                                          float height = 0.0f;
                                          if (const cNode* node = cell.GetFirstNode())
                                          {
                                              height = node->GetHeight();
                                          }
                                          else if (!document.GetTerrainHeight(x, y, height) || height == 0.0f)
                                          {
                                              const cNode* nearest = document.FindNearestNodeAnywhere(x, y);
                                              height = nearest != nullptr ? nearest->GetHeight() : 0.0f;
                                          }
                                          int sx = 0, sy = 0;
                                          if (view.WorldToScreen(x, y, height, sx, sy))
                                          {
                                              auto label = std::make_unique<cD3DLabel>();
                                              label->kind = cD3DLabel::Text;
                                              label->x1 = sx;
                                              label->y1 = sy;
                                              label->text = cell.GetLabel();
                                              label->colour = CellLabelColour;
                                              view.AddLabel(std::move(label));
                                          }
                                          return true;
                                      });
}

void ScenePasses::RenderNodes(CTrackView& view)
{
    for (cNode* node : nodes_.Items())
    {
        if (area_.Contains(node->GetX(), node->GetY()))
            RenderNode(*node, view, 0);
    }
}

void ScenePasses::RenderRenderLinks(CTrackView& view)
{
    links_.Prune([&view](cLink* link) { return !IsLinkInView(*link, view); });
    for (cLink* link : links_.Items())
        RenderLink(*link, view, false, false);
}

void ScenePasses::DrawStatistics(xDirectX& device) const
{
    constexpr std::uint32_t Counts = 0xFF00FFFF;
    int y = StatisticsTop;
    const auto line = [&](int x, std::uint32_t colour, const std::string& text)
    {
        device.DrawText(x, y, colour, text);
        y += StatisticsStep;
    };
    line(600, Counts, platform::Format("x: %.0lf %.0lf", double(area_.x1), double(area_.x2)));
    line(600, Counts, platform::Format("y: %.0lf %.0lf", double(area_.y1), double(area_.y2)));
    line(600, Counts, platform::Format("Nodes %d", nodes_.Count()));
    line(600, Counts, platform::Format("Links %d", links_.Count()));

    struct Timing
    {
        Pass pass;
        const char* format;
        std::uint32_t text;
        std::uint32_t bar;
    };
    const Timing timings[] = {
        {NodeFetch, "%05d iNodeFetch", 0xFF00FF00, 0xFF00FF00},
        {Trains, "%05d iTrainRend", 0xFF6464FF, 0xFF6464FF},
        {Links, "%05d iLinkRendr", 0xFF64FAFF, 0xFF64FFFF},
        {SignalFlags, "%05d iSignalRnd", 0xFFFF0000, 0xFFFF0000},
        {Terrain, "%05d iTerrainRnd", 0xFFFFFF00, 0xFFFFFF00},
    };
    y = StatisticsTop;
    for (const Timing& timing : timings)
    {
        const double ticks = smoothed_[timing.pass];
        device.DrawScreenRect(TimingsLeft, y, TimingsLeft + static_cast<int>(ticks * BarPerTick), y + 2,
                              timing.bar);
        line(TimingsLeft, timing.text, platform::Format(timing.format, static_cast<int>(ticks)));
    }
}
