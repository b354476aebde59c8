#include "render/ScenePasses.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Clock.h"
#include "render/Device.h"
#include "render/DisplayRanges.h"
#include "render/LinkDrawing.h"
#include "render/SmokePuff.h"
#include "render/TrackView.h"
#include "render/TrainDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

constexpr int MapEdge = std::numeric_limits<std::uint16_t>::max();
constexpr int EndsPerNode = 2;
constexpr int SlotsPerEnd = 4;

std::uint16_t CellIndex(float coordinate)
{
    return static_cast<std::uint16_t>(static_cast<int>(std::trunc(coordinate / CVRNMap::CellSize)));
}

float RangeOf(DisplayRanges::Index index)
{
    return static_cast<float>(DisplayRangesInForce.metres[index]);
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
    const auto low = [radius](int centre) { return static_cast<std::uint16_t>(centre > radius ? centre - radius : 0); };
    const auto high = [radius](int centre)
    { return static_cast<std::uint16_t>(centre < MapEdge - radius ? centre + radius : MapEdge); };
    return {low(cx), low(cy), high(cx), high(cy)};
}

void ScenePasses::Clear()
{
    nodes_.Clear();
    links_.Clear();
}

void ScenePasses::RenderScene(CTrackView& view, cTrackDoc& document)
{
    xDirectX* device = view.GetDevice();
    if (device == nullptr)
        return;
    const int radius = static_cast<std::int16_t>(
        std::max({RangeOf(DisplayRanges::Track), RangeOf(DisplayRanges::Scenery),
                  RangeOf(DisplayRanges::OverheadLine)}) /
        CVRNMap::CellSize);
    view.SetFogColourByTime();
    view.ClearCabHotspots();
    float eyeX = 0, eyeHeight = 0, eyeY = 0;
    view.GetCameraPosition(eyeX, eyeHeight, eyeY);
    rect_ = CellRectAround(eyeX, eyeY, radius);

    {
        PassTimer timer(timings_[NodeFetch]);
        // Nodes tell no view when they are freed: the set holds this
        // frame's nodes only.
        nodes_.Clear();
        FetchRenderNodes(view, document);
    }
    {
        PassTimer timer(timings_[Links]);
        RenderRenderLinks(view);
    }
    RenderTrains(view, document);
    RenderSmoke(view);
    device->SetDarkness(0);
    device->SetFillLight(0);
    device->SetFog(0, view.GetFogColour());

    for (const Pass pass : {NodeFetch, Links})
        smoothed_[pass] = 0.9 * smoothed_[pass] + 0.1 * static_cast<double>(timings_[pass]);
}

// Walks only the map nodes over the rectangle, so the cost follows the
// cells in view, not the size of the layout.
void ScenePasses::FetchRenderNodes(CTrackView& view, cTrackDoc& document)
{
    const float range = RangeOf(DisplayRanges::Track);
    float eyeX = 0, eyeHeight = 0, eyeY = 0;
    view.GetCameraPosition(eyeX, eyeHeight, eyeY);
    // The walk takes the cells whose centre lies within the area grown by
    // one cell: the area is shrunk by as much.
    const MapRect area{rect_.x1 * CVRNMap::CellSize + CVRNMap::CellSize, rect_.x2 * CVRNMap::CellSize,
                       rect_.y1 * CVRNMap::CellSize + CVRNMap::CellSize, rect_.y2 * CVRNMap::CellSize};
    document.GetMap().ForEachCellNear(area,
                                      [&](cCell& cell, std::uint16_t, std::uint16_t)
                                      {
                                          for (cNode* node = cell.GetFirstNode(); node != nullptr;
                                               node = node->GetNextInCell())
                                          {
                                              const bool visible = view.IsVisibleWithin(
                                                  node->GetX(), node->GetY(), node->GetHeight(), range);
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

void ScenePasses::RenderRenderLinks(CTrackView& view)
{
    links_.Prune([&view](cLink* link) { return !IsLinkInView(*link, view); });
    for (cLink* link : links_.Items())
        RenderLink(*link, view, false, false);
}
