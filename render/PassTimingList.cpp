/*
 * Turns the tick counts of nine scene passes into coloured text lines, slowest first. A copy of
 * the fixed table is sorted by time and each row is then formatted.
 */
#include "render/PassTimingList.h"

#include "platform/core/Strings.h"

#include <algorithm>
#include <array>

namespace
{

struct ListedPass
{
    ScenePasses::Pass pass;
    const char* name;
    std::uint32_t colour;
};

// The order of the list before sorting, which settles equal times.
constexpr std::array<ListedPass, 9> ListedPasses = {{
    {ScenePasses::NodeFetch, "NodeFetch", 0xFF00FF00},
    {ScenePasses::NodeRender, "NodeRender", 0xFFFF00FF},
    {ScenePasses::TreeBlocks, "TreeRender", 0xFF000000},
    {ScenePasses::TreeBillboards, "TreeRender2", 0xFF8888FF},
    {ScenePasses::Terrain, "TerrainRender", 0xFFFFFF00},
    {ScenePasses::Scenery, "SceneryRender", 0xFF32FF32},
    {ScenePasses::Links, "LinkRender", 0xFF64FAFA},
    {ScenePasses::SignalFlags, "SignalRender", 0xFF800000},
    {ScenePasses::Trains, "TrainRender", 0xFFFFFFFF},
}};

} // namespace

std::vector<PassTimingLine> PassTimingList(const PassTimings& timings)
{
    // Whole thousands, the rest cut off: 7,900 ticks show as "007". Three digits are the least,
    // not the most.
    const auto thousands = [&timings](const ListedPass& listed)
    { return static_cast<int>(timings[listed.pass] / 1000); };
    std::array<ListedPass, 9> sorted = ListedPasses;
    // Compares the shown figures, not the raw ticks, so 12,100 and 12,900 count as equal. The sort
    // must be stable for such passes to keep the table's order and not swap places from frame to
    // frame.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const ListedPass& a, const ListedPass& b) { return thousands(a) > thousands(b); });
    std::vector<PassTimingLine> lines;
    for (const ListedPass& listed : sorted)
        lines.push_back({platform::Format("%03d %s", thousands(listed), listed.name), listed.colour});
    return lines;
}
