/*
 * Draws one frame of the layout for a view. The camera position and the longest display range give
 * a square of cells, and the passes walk the map only over that square. The fetch pass comes
 * first, because it fills the node and link lists that later passes draw; the scenery pass queues
 * the near trees that the billboard pass draws after the terrain and tree blocks. The node list is
 * rebuilt each frame, while the link list is carried over and pruned just before drawing. Each
 * timed pass leaves its ticks in a shared table, which is smoothed and shown as statistics at the
 * end of the frame.
 */
#include "render/ScenePasses.h"

#include "app/Cell.h"
#include "app/DisplayRanges.h"
#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "features/Feature.h"
#include "features/draw/SceneFeatureDrawer.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Clock.h"
#include "platform/core/Strings.h"
#include "render/D3DLabelList.h"
#include "render/Device.h"
#include "render/LinkDrawing.h"
#include "render/NodeDrawing.h"
#include "render/SmokeDrawing.h"
#include "render/TrackView.h"
#include "render/TrainDrawing.h"
#include "signalling/LeverFrame.h"
#include "terrain/SceneryItem.h"
#include "terrain/Terrain.h"
#include "terrain/TreeBlockList.h"
#include "terrain/TreeItem.h"
#include "terrain/draw/BlockDrawing.h"
#include "terrain/draw/SceneryDrawing.h"
#include "terrain/draw/TreeBlockDrawing.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace
{

// Cell indices are 16 bits wide, so the last cell on either axis is 65535.
constexpr int MapEdge = std::numeric_limits<std::uint16_t>::max();
constexpr int EndsPerNode = 2;
// With two ends this gives at most 8 links at a node, the size of the array the fetch pass fills.
constexpr int SlotsPerEnd = 4;
constexpr std::uint32_t CellLabelColour = 0xFFFF0000;
// The document's list of scenery items that are seen from beyond the
// scenery range.
constexpr int FarSceneryList = 2;
constexpr int StatisticsTop = 22;
constexpr int StatisticsStep = 20;
constexpr int TimingsLeft = 240;
// Pixels of bar for one counter tick: 5000 ticks draw a bar 10 pixels long.
constexpr double BarPerTick = 0.002;
// Near trees are drawn one by one from the cells within a tree block of the
// camera; farther ones belong to the tree blocks.
constexpr float TreeBlockSize = 250.0f;
// Trees closer than this many metres are queued without asking whether they are visible.
constexpr float TreeRightByCamera = 20.0f;

// Processor cycles where the processor counts them; elsewhere nanoseconds,
// which makes the speed estimate read 1 GHz.
std::uint64_t TimeStampCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
#endif
}

// What a frame's node pass leaves on each node it walks: the frame's number
// (a multiple of four, going on for every view's frames, so that a mark of an
// earlier frame or of another view is never taken for this frame's), plus
// whether the node was seen within the track range and whether its links
// have been looked at. 0 is the mark of a node no pass has walked.
constexpr std::uint32_t SeenMark = 1;
constexpr std::uint32_t LinksLookedAtMark = 2;
// A step of four keeps the two low bits of the frame number clear for the two flags.
constexpr std::uint32_t MarksPerFrame = 4;

std::uint32_t NextFrameMark()
{
    // One counter serves every view, and it is atomic so that two callers can never be given the
    // same step.
    static std::atomic<std::uint32_t> last{0};
    // fetch_add returns the value before the addition, so the step is added once more to get this
    // frame's own number.
    std::uint32_t frame = last.fetch_add(MarksPerFrame) + MarksPerFrame;
    // The counter wraps to 0 after 2^30 steps. It is still a multiple of four then, but 0 means a
    // node no pass has walked, so that number is skipped.
    while (frame == 0)
        frame = last.fetch_add(MarksPerFrame) + MarksPerFrame;
    return frame;
}

float PassDistance(float x1, float y1, float x2, float y2)
{
    return std::hypot(x1 - x2, y1 - y2);
}

std::uint16_t CellIndex(float coordinate)
{
    // Truncation goes towards zero: with 10 m cells, 25 m lies in cell 2 and 29.9 m does too.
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
    // With 10 m cells, cells 3 to 7 give 40 to 70 m. Grown by one cell that is 30 to 80 m, which
    // holds the centres 35 to 75 m of just those cells. Note the order: both x values come first
    // here, while CellRect goes x1, y1, x2, y2.
    return {rect.x1 * CVRNMap::CellSize + CVRNMap::CellSize, rect.x2 * CVRNMap::CellSize,
            rect.y1 * CVRNMap::CellSize + CVRNMap::CellSize, rect.y2 * CVRNMap::CellSize};
}

// Times one pass with the high-resolution counter.
class PassTimer
{
public:
    // Keeps a reference to the caller's counter, which must outlive the timer.
    explicit PassTimer(std::int64_t& ticks)
        : ticks_(ticks), started_(platform::CurrentClock().HighResolutionCounter())
    {
    }
    // The time is stored only when the timer goes out of scope, and it replaces the previous value
    // instead of adding to it.
    ~PassTimer() { ticks_ = platform::CurrentClock().HighResolutionCounter() - started_; }
    // A copy would write the same counter a second time, with a later end.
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
    // The clamps work on int, before the narrowing to 16 bits, which would otherwise wrap round to
    // the far side of the map. Centre 30 with radius 50 gives 0 to 80.
    const auto low = [radius](int centre)
    { return static_cast<std::uint16_t>(centre > radius ? centre - radius : 0); };
    // The comparison subtracts the radius from the edge; a centre of 65500 with radius 50 stops at
    // 65535.
    const auto high = [radius](int centre)
    { return static_cast<std::uint16_t>(centre < MapEdge - radius ? centre + radius : MapEdge); };
    return {low(cx), low(cy), high(cx), high(cy)};
}

WorldRect CellCentres(const CellRect& rect)
{
    // Half a cell is added to reach the centre: with 10 m cells, cell 3 gives 35 m. The result
    // lists both x values before the y values, unlike the cell rectangle.
    const auto centre = [](std::uint16_t cell) { return (cell + 0.5f) * CVRNMap::CellSize; };
    return {centre(rect.x1), centre(rect.x2), centre(rect.y1), centre(rect.y2)};
}

void ScenePasses::Clear()
{
    // Only the lists go; timings and their smoothed values stay, so the statistics carry on across
    // a clear.
    nodes_.Clear();
    links_.Clear();
}

template <typename Draw> void ScenePasses::Timed(Pass pass, Draw&& draw)
{
    // The timer is destroyed after draw() returns, so the pass's time can be read as soon as Timed
    // has returned. A pass that is not run keeps the ticks of its last run.
    PassTimer timer(timings_[pass]);
    draw();
}

void ScenePasses::RenderScene(CTrackView& view, cTrackDoc& document)
{
    xDirectX* device = view.GetDevice();
    // Without a device the frame is skipped whole: lists, timings and smoothed values stay as they
    // were.
    if (device == nullptr)
        return;
    // The longest of the three ranges decides, so that no pass runs out of cells. Ranges of 600,
    // 400 and 300 m with 10 m cells give 60 cells; a part of a cell is dropped.
    const int radius =
        static_cast<std::int16_t>(std::max({RangeOf(DisplayRanges::Track), RangeOf(DisplayRanges::Scenery),
                                            RangeOf(DisplayRanges::OverheadLine)}) /
                                  CVRNMap::CellSize);
    view.SetFogColourByTime();
    view.ClearCabHotspots();
    float eyeX = 0, eyeHeight = 0, eyeY = 0;
    view.GetCameraPosition(eyeX, eyeHeight, eyeY);
    // Both rectangles must be set before the first pass: the map walks read the cells and the node
    // pass reads the area.
    rect_ = CellRectAround(eyeX, eyeY, radius);
    area_ = CellCentres(rect_);

    const std::uint64_t stampStart = TimeStampCounter();
    Timed(NodeFetch,
          [&]
          {
              // Nodes tell no view when they are freed: the set holds this
              // frame's nodes only.
              nodes_.Clear();
              FetchRenderNodes(view, document);
          });
    // Must run before the billboard pass, since it queues the near trees that pass draws.
    Timed(Scenery, [&] { RenderScenery(view, document); });
    Timed(NodeRender, [&] { RenderNodes(view); });
    const std::uint64_t stampEnd = TimeStampCounter();
    // A pass quicker than one counter tick gives no estimate.
    processorSpeed_ = timings_[NodeFetch] > 0
                          ? static_cast<double>(platform::CurrentClock().HighResolutionFrequency()) *
                                static_cast<double>(stampEnd - stampStart) /
                                static_cast<double>(timings_[NodeFetch]) / 1e6
                          : 0.0;

    // Reset outside the pass, so that a frame without terrain reports 0 and not the previous
    // frame's count.
    terrainBlocksDrawn_ = 0;
    Timed(Terrain,
          [&]
          {
              // This leaves only the lambda; the pass is still timed and the frame goes on.
              if (document.GetTerrain() == nullptr || !view.IsShowTerrain())
                  return;
              // Both are set again before the terrain, the trees and the lever frames, so that
              // these do not depend on what earlier drawing left on the device.
              device->SetDarkness(0);
              device->SetFillLight(0);
              terrainBlocksDrawn_ = RenderTerrainBlocks(*document.GetTerrain(), view, *device);
          });
    if (view.IsShowScenery())
    {
        device->SetDarkness(0);
        device->SetFillLight(0);
        Timed(TreeBlocks, [&] { RenderTreeBlocks(document, view, *device); });
        if (!billboards_.IsEmpty())
            Timed(TreeBillboards, [&] { billboards_.Render(view, *device); });
    }
    Timed(Links, [&] { RenderRenderLinks(view); });
    Timed(SignalFlags, [&] { signals_.Render(view, document.GetActiveFeatureList()); });
    Timed(Trains, [&] { DrawTrains(view, document); });
    Timed(Smoke, [&] { RenderSmoke(view); });
    device->SetDarkness(0);
    device->SetFillLight(0);
    RenderLeverFrames(view, document);
    device->SetFog(0, view.GetFogColour());

    // A smoothed value of 1000 ticks and a new one of 2000 give 1100, so one slow frame barely
    // shows. The values start at 0 and need some frames to climb to a steady reading.
    for (int pass = 0; pass < Count; ++pass)
        smoothed_[pass] = 0.9 * smoothed_[pass] + 0.1 * static_cast<double>(timings_[pass]);
    smoothedDocument_ = 0.9 * smoothedDocument_ + 0.1 * static_cast<double>(LastSimulationStepTimings.whole);
    if (view.IsStatisticsShown())
        DrawStatistics(*device, document.GetTreeBlocks().TreeCounts());
    // The signal box of the active lever frame is drawn after everything else and outside the
    // timed passes. There may be no active frame, or one without a box.
    if (const cLeverFrame* frame = view.GetActiveLeverFrame(); frame != nullptr && frame->GetSignalBox() != nullptr)
        RenderSceneryItem(*frame->GetSignalBox(), view, *device, true, true);
}

// Walks only the map nodes over the rectangle, so the cost follows the
// cells in view, not the size of the layout.
void ScenePasses::FetchRenderNodes(CTrackView& view, cTrackDoc& document)
{
    // Works in two rounds: the first marks every node of the cells, the second chooses nodes and
    // links. They cannot be merged, because the second reads the marks of neighbours that may be
    // walked later.
    const float range = RangeOf(DisplayRanges::Track);
    const auto project = [&view, range](const cNode& node)
    { return view.IsVisibleWithin(node.GetX(), node.GetY(), node.GetHeight(), range); };
    // Each node is projected once, and marked with what was found: a hidden
    // node drawn for a seen neighbour reads the neighbour's mark.
    const std::uint32_t frame = NextFrameMark();
    // The vector is a member so that its storage is used again from frame to frame.
    walkedNodes_.clear();
    document.GetMap().ForEachCellNear(WalkArea(rect_),
                                      [&](cCell& cell, std::uint16_t, std::uint16_t)
                                      {
                                          for (cNode* node = cell.GetFirstNode(); node != nullptr;
                                               node = node->GetNextInCell())
                                          {
                                              const bool visible = project(*node);
                                              // Plain assignment wipes the flags of any earlier
                                              // frame or other view.
                                              node->SetFrameMark(visible ? frame | SeenMark : frame);
                                              walkedNodes_.push_back({node, visible});
                                          }
                                          return true;
                                      });
    const auto seen = [&](const cNode& node)
    {
        // The looked-at flag is set in the copy so that it plays no part in the comparison. In
        // frame 8, marks 9 and 11 both become 11, seen; 8 and 10 become 10, hidden, with no second
        // projection; an older mark such as 5 becomes 7 and the node is projected.
        const std::uint32_t mark = node.GetFrameMark() | LinksLookedAtMark;
        // A neighbour beyond the cells walked is looked at now.
        return mark == (frame | SeenMark | LinksLookedAtMark) ||
               (mark != (frame | LinksLookedAtMark) && project(node));
    };
    // A node's links are read once for both questions.
    std::array<cLink*, EndsPerNode * SlotsPerEnd> links{};
    for (const NodeSeen& walked : walkedNodes_)
    {
        cNode& node = *walked.node;
        std::size_t count = 0;
        for (int end = 0; end < EndsPerNode; ++end)
        {
            for (int slot = 0; slot < SlotsPerEnd; ++slot)
            {
                // Empty slots are skipped and the links packed to the front, so only the first
                // `count` entries belong to this node; the rest may be left from the one before.
                if (cLink* link = node.GetLink(end, slot); link != nullptr)
                    links[count++] = link;
            }
        }
        const std::span<cLink* const> nodeLinks(links.data(), count);
        // A hidden node can still be listed, when InRenderRange accepts it from its links and the
        // seen state of its neighbours.
        if (walked.seen || InRenderRange(node, nodeLinks, view, seen))
            nodes_.Add(&node);
        // All links of a seen node are listed without a view test; those out of view are dropped
        // by the prune before drawing.
        if (walked.seen)
        {
            for (cLink* link : nodeLinks)
                links_.Add(link);
        }
        else
        {
            // A link between two hidden nodes is asked about at the first of
            // them only: the answer is the same from either end.
            for (cLink* link : nodeLinks)
            {
                // May be null, when the link has no node at its other end; the link is then asked
                // about here.
                const cNode* far = link->OtherNode(&node);
                // Take hidden nodes A and B in frame 8. At A, B's mark is 8, so the link is
                // tested, and A's mark then becomes 10. At B, A's mark of 10 shows the question
                // was already answered. Links carried over from earlier frames are not tested here
                // either, and the view test comes last.
                if ((far == nullptr || far->GetFrameMark() != (frame | LinksLookedAtMark)) &&
                    !links_.Contains(link) && IsLinkInView(*link, view))
                    links_.Add(link);
            }
        }
        // Set only after the node's links are done, since it tells the neighbours that these links
        // need no second look.
        node.SetFrameMark(node.GetFrameMark() | LinksLookedAtMark);
    }
}

// Items beyond the scenery range that are seen from afar, then the cells.
void ScenePasses::RenderScenery(CTrackView& view, cTrackDoc& document)
{
    xDirectX& device = *view.GetDevice();
    // Element 0 is compared with plan x and element 2 with plan y.
    const auto& origin = view.GetRenderOrigin();
    const float range = RangeOf(DisplayRanges::Scenery);
    // A copy: drawing an item may enter another in the list.
    const cTrackDoc::SceneryRenderList farItems = document.GetSceneryRenderList(FarSceneryList);
    for (cSceneryItem* item : farItems)
    {
        // Only items beyond the range are drawn from this list, ahead of the cells.
        if (PassDistance(item->GetX(), item->GetY(), origin[0], origin[2]) > range)
            RenderSceneryItem(*item, view, device, true, false);
    }
    document.GetMap().ForEachCellNear(WalkArea(rect_),
                                      [&](cCell& cell, std::uint16_t cx, std::uint16_t cy)
                                      {
                                          RenderCellScenery(view, document, cell, cx, cy);
                                          return true;
                                      });
}

void ScenePasses::RenderCellScenery(CTrackView& view, cTrackDoc& document, cCell& cell, std::uint16_t cx,
                                    std::uint16_t cy)
{
    const float x = (cx + 0.5f) * CVRNMap::CellSize;
    const float y = (cy + 0.5f) * CVRNMap::CellSize;
    // Comes before the scenery switch, so labels still appear when scenery is hidden.
    if (cell.HasLabel())
        AddCellLabel(view, document, cell, x, y);
    if (!view.IsShowScenery())
        return;
    const auto& origin = view.GetRenderOrigin();
    // Measured to the centre of the cell, so one answer holds for everything in it.
    const float distance = PassDistance(x, y, origin[0], origin[2]);
    const bool inRange = distance < RangeOf(DisplayRanges::Scenery);
    // A chain whose first model is seen from afar is drawn out to its reach.
    if (cSceneryItem* first = cell.GetFirstScenery();
        first != nullptr && (inRange || distance < GetSeenFrom(*first, document)))
        RenderSceneryItem(*first, view, *view.GetDevice(), false, false);
    // Trees need the normal range, even where the cell's models are drawn from farther away.
    if (inRange)
        QueueNearTrees(view, cell);
}

void ScenePasses::AddCellLabel(CTrackView& view, cTrackDoc& document, cCell& cell, float x, float y)
{
    if (!view.IsShowLabels())
        return;
    // The label's height comes from the first source that has one: the cell's first node, the
    // terrain, the nearest node anywhere, and finally 0. A terrain height of exactly 0 counts as
    // none.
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
    // A point that does not project to the screen gets no label.
    if (view.WorldToScreen(x, y, height, sx, sy))
        view.AddLabel(TextLabel(sx, sy, cell.GetLabel(), CellLabelColour));
}

// The cell's trees near enough to be drawn one by one, from the last listed
// to the first.
void ScenePasses::QueueNearTrees(CTrackView& view, cCell& cell)
{
    const auto& origin = view.GetRenderOrigin();
    const float range = RangeOf(DisplayRanges::Scenery);
    std::vector<cTreeItem*> near;
    for (cTreeItem* tree = cell.GetFirstTree(); tree != nullptr; tree = tree->GetNext())
    {
        // Centre of the tree block holding the tree: x = 620 gives 620 / 250 = 2.48, cut to 2, so
        // 500 + 125 = 625.
        const float blockCentreX =
            std::trunc(tree->GetX() / TreeBlockSize) * TreeBlockSize + TreeBlockSize / 2;
        const float blockCentreY =
            std::trunc(tree->GetY() / TreeBlockSize) * TreeBlockSize + TreeBlockSize / 2;
        // The test uses the block's centre and not the tree's own place, so all trees of a block
        // change together between single drawing and block drawing.
        if (PassDistance(blockCentreX, blockCentreY, origin[0], origin[2]) >= TreeBlockSize)
            continue;
        if (PassDistance(tree->GetX(), tree->GetY(), origin[0], origin[2]) < TreeRightByCamera ||
            view.IsVisibleWithin(tree->GetX(), tree->GetY(), tree->GetZ(), range))
            near.push_back(tree);
    }
    // The list can only be walked forwards, so the trees are gathered first and then queued in
    // reverse.
    for (auto tree = near.rbegin(); tree != near.rend(); ++tree)
        billboards_.Queue(**tree);
}

void ScenePasses::RenderLeverFrames(CTrackView& view, cTrackDoc& document)
{
    const cTrackDoc::FeatureList& features = document.GetActiveFeatureList();
    // One drawer serves all the lever frames, each of which builds its geometry through it.
    SceneFeatureDrawer drawer(&view, view.GetDevice());
    for (std::size_t index = 0; index < features.size(); ++index)
    {
        if (features[index]->IsType("leverframe"))
            features[index]->BuildGeometry(drawer, 0, nullptr);
    }
}

void ScenePasses::RenderNodes(CTrackView& view)
{
    for (cNode* node : nodes_.Items())
    {
        // The area ends at the centres of the outer cells, so a node in the outer half of an edge
        // cell is listed but not drawn. With 10 m cells 3 to 7 the area is 35 to 75 m, and a node
        // at 32 m is left out.
        if (area_.Contains(node->GetX(), node->GetY()))
            RenderNode(*node, view, 0);
    }
}

void ScenePasses::RenderRenderLinks(CTrackView& view)
{
    // The list still holds links of earlier frames, so those that have left the view are dropped
    // first. Each listed link is used here, which is why a link must be forgotten before it is
    // freed.
    links_.Prune([&view](cLink* link) { return !IsLinkInView(*link, view); });
    for (cLink* link : links_.Items())
        RenderLink(*link, view, false, false);
}

void ScenePasses::DrawStatistics(xDirectX& device, const std::vector<int>& treesPerBlock) const
{
    constexpr std::uint32_t Counts = 0xFF00FFFF;
    int y = StatisticsTop;
    // Writes one line and moves y down a step; y is captured by reference and shared with the bars
    // below.
    const auto line = [&](int x, std::uint32_t colour, const std::string& text)
    {
        device.DrawText(x, y, colour, text);
        y += StatisticsStep;
    };
    line(600, Counts, platform::Format("x: %.0lf %.0lf", double(area_.x1), double(area_.x2)));
    line(600, Counts, platform::Format("y: %.0lf %.0lf", double(area_.y1), double(area_.y2)));
    line(600, Counts, platform::Format("Nodes %d", nodes_.Count()));
    line(600, Counts, platform::Format("Links %d", links_.Count()));
    line(600, Counts, platform::Format("Tree Blocks %d", static_cast<int>(treesPerBlock.size())));
    for (int trees : treesPerBlock)
        line(600, Counts, platform::Format("Trees %d", trees));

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
    // Back to the top for the second column, left of the counts.
    y = StatisticsTop;
    for (const Timing& timing : timings)
    {
        const double ticks = smoothed_[timing.pass];
        // Drawn before the text, because the line that follows moves y on to the next row.
        device.DrawScreenRect(TimingsLeft, y, TimingsLeft + static_cast<int>(ticks * BarPerTick), y + 2,
                              timing.bar);
        line(TimingsLeft, timing.text, platform::Format(timing.format, static_cast<int>(ticks)));
    }
    // Unlike `line`, this leaves y where it is, so a bar and its text can share a row.
    const auto bar = [&](double ticks, std::uint32_t colour) {
        device.DrawScreenRect(TimingsLeft, y, TimingsLeft + static_cast<int>(ticks * BarPerTick), y + 2,
                              colour);
    };
    constexpr std::uint32_t DocumentColour = 0xFF6464FF;
    bar(smoothedDocument_, DocumentColour);
    line(TimingsLeft, DocumentColour,
         platform::Format("%05d iDocTimer", static_cast<int>(smoothedDocument_)));
    // One colour for each stage, in stage order. A stage added without a colour here would get 0,
    // and fewer stages than colours would not compile.
    const std::uint32_t stageColours[SimulationStepTimings::StageCount] = {0xFFFFFF00, 0xFF0000FF, 0xFFFFFF00,
                                                                           0xFF00FF00, 0xFFFFFF00};
    for (int stage = 0; stage < SimulationStepTimings::StageCount; ++stage)
    {
        // The stages are shown as measured in the last step, not smoothed.
        bar(static_cast<double>(LastSimulationStepTimings.stages[stage]), stageColours[stage]);
        // These bars have no text to move y, so the step is made by hand.
        y += StatisticsStep;
    }
    // The stored value is in millions per second, so 3000 is shown as 3.000.
    line(TimingsLeft, 0xFFFF0000, platform::Format("%0.3lf CPU speed", processorSpeed_ / 1000));
}
