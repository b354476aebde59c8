#pragma once

#include "render/SignalPass.h"
#include "render/TreeBillboards.h"

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

class CTrackView;
class cLink;
class cCell;
class cNode;
class cTrackDoc;
class xDirectX;

// The square of 10 m cells around the camera that the passes walk,
// inclusive, cut at the edges of the map.
struct CellRect
{
    std::uint16_t x1 = 0;
    std::uint16_t y1 = 0;
    std::uint16_t x2 = 0;
    std::uint16_t y2 = 0;
};
// `radius` cells on every side of the cell holding the plan point.
CellRect CellRectAround(float x, float y, int radius);

// The plan area from the centre of the rectangle's first cell to the centre
// of its last: x1, x2, y1, y2 in metres.
struct WorldRect
{
    float x1 = 0;
    float x2 = 0;
    float y1 = 0;
    float y2 = 0;
    bool Contains(float x, float y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};
WorldRect CellCentres(const CellRect& rect);

// Elements kept in order of arrival, each once.
template <typename T> class RenderList
{
public:
    // False when already listed.
    bool Add(T* item)
    {
        if (!listed_.insert(item).second)
            return false;
        items_.push_back(item);
        return true;
    }
    // Drops every item `drop` answers true for.
    template <typename Drop> void Prune(Drop&& drop)
    {
        std::erase_if(items_,
                      [&](T* item)
                      {
                          if (!drop(item))
                              return false;
                          listed_.erase(item);
                          return true;
                      });
    }
    void Remove(T* item)
    {
        Prune([item](T* listed) { return listed == item; });
    }
    bool Contains(T* item) const { return listed_.contains(item); }
    void Clear()
    {
        items_.clear();
        listed_.clear();
    }
    const std::vector<T*>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }

private:
    std::vector<T*> items_;
    std::unordered_set<T*> listed_;
};

// The view's half of drawing the layout: which nodes and links are near
// enough to draw, carried from frame to frame, and the passes that draw
// them in a fixed order, each timed.
class ScenePasses
{
public:
    // In drawing order.
    enum Pass
    {
        NodeFetch,
        Scenery,
        NodeRender,
        Terrain,
        TreeBlocks,
        TreeBillboards,
        Links,
        SignalFlags,
        Trains,
        Smoke,
        Count
    };

    // Draws the document's part of the frame.
    void RenderScene(CTrackView& view, cTrackDoc& document);
    // What was listed goes: a new device, or a layout that changed under
    // the lists.
    void Clear();
    // A link or node about to be freed.
    void Forget(cLink* link) { links_.Remove(link); }

    const RenderList<cNode>& GetNodes() const { return nodes_; }
    const RenderList<cLink>& GetLinks() const { return links_; }
    const CellRect& GetCellRect() const { return rect_; }
    const WorldRect& GetWorldRect() const { return area_; }
    // Counter ticks of the last frame's pass.
    std::int64_t GetTiming(Pass pass) const { return timings_[pass]; }
    // Smoothed over frames: 0.9 of the last value and 0.1 of the new.
    double GetSmoothedTiming(Pass pass) const { return smoothed_[pass]; }
    // The document's simulation step, smoothed the same way.
    double GetSmoothedDocumentTiming() const { return smoothedDocument_; }
    // Processor cycles per counter tick over the first passes, in millions
    // of cycles per second; 0 when the passes took no counter tick.
    double GetProcessorSpeed() const { return processorSpeed_; }
    // The terrain tiles the last frame drew.
    int GetTerrainBlocksDrawn() const { return terrainBlocksDrawn_; }
    // The near trees of this frame, drawn by the billboard pass.
    ::TreeBillboards& GetTreeBillboards() { return billboards_; }

private:
    // Runs one pass and keeps its time.
    template <typename Draw> void Timed(Pass pass, Draw&& draw);
    void FetchRenderNodes(CTrackView& view, cTrackDoc& document);
    void RenderScenery(CTrackView& view, cTrackDoc& document);
    void RenderCellScenery(CTrackView& view, cTrackDoc& document, cCell& cell, std::uint16_t cx,
                           std::uint16_t cy);
    void AddCellLabel(CTrackView& view, cTrackDoc& document, cCell& cell, float x, float y);
    void QueueNearTrees(CTrackView& view, cCell& cell);
    void RenderLeverFrames(CTrackView& view, cTrackDoc& document);
    void RenderNodes(CTrackView& view);
    void RenderRenderLinks(CTrackView& view);
    void DrawStatistics(xDirectX& device, const std::vector<int>& treesPerBlock) const;

    // Whether a node was seen within the track range this frame.
    struct NodeSeen
    {
        cNode* node;
        bool seen;
    };

    RenderList<cNode> nodes_;
    RenderList<cLink> links_;
    // The nodes of this frame's cells in the order walked.
    std::vector<NodeSeen> walkedNodes_;
    SignalPass signals_;
    ::TreeBillboards billboards_;
    CellRect rect_;
    WorldRect area_;
    std::int64_t timings_[Count] = {};
    double smoothed_[Count] = {};
    double smoothedDocument_ = 0.0;
    double processorSpeed_ = 0.0;
    int terrainBlocksDrawn_ = 0;
};
