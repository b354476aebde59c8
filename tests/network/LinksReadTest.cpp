// The curves, frogs and crossing searches of a load run side by side; here
// on layouts large enough to share them among threads, in the ordinary build
// and once more under ThreadSanitizer (load_tsan_tests).

#include "network/Link.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "platform/core/Archive.h"
#include "tests/app/ProgramSandbox.h"
#include "tests/support/WanderingLinesLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using LinksReadTest = ProgramSandbox;

// Each link by its end positions, with the end positions of its crossing
// partners in their order: the same in any document that loaded the bytes.
using CrossingsByEnds = std::map<std::vector<float>, std::vector<std::vector<float>>>;

std::vector<float> EndsOf(const cLink& link)
{
    return {link.GetStartNode()->GetX(), link.GetStartNode()->GetY(), link.GetEndNode()->GetX(),
            link.GetEndNode()->GetY()};
}

CrossingsByEnds Crossings(cTrackDoc& document, int& pairs)
{
    CrossingsByEnds crossings;
    pairs = 0;
    document.GetMap().ForEachCell(
        [&](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (const cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
            {
                for (int end = 0; end < cNode::EndCount; ++end)
                {
                    for (int slot = 0; slot < cNode::SlotCount; ++slot)
                    {
                        const cLink* link = node->GetLink(end, slot);
                        if (link == nullptr || link->GetStartNode() != node)
                            continue;
                        std::vector<std::vector<float>>& partners = crossings[EndsOf(*link)];
                        for (const cLink* partner : link->GetCrossingLinks())
                        {
                            partners.push_back(EndsOf(*partner));
                            // Every pair is listed on both of its links.
                            const std::vector<cLink*>& back = partner->GetCrossingLinks();
                            EXPECT_NE(std::find(back.begin(), back.end(), link), back.end());
                            ++pairs;
                        }
                    }
                }
            }
            return true;
        });
    return crossings;
}

TEST_F(LinksReadTest, LoadsOfOneLayoutPairTheSameCrossingsInTheSameOrder)
{
    std::string bytes;
    {
        const WanderingLinesLayout layout(10000);
        platform::Archive archive = platform::Archive::StoreToMemory();
        layout.document->SerializeLayout(archive, true);
        bytes = archive.Bytes();
    }
    std::vector<std::tuple<CrossingsByEnds, int>> loads;
    for (int load = 0; load < 2; ++load)
    {
        const auto document = cTrackDoc::MakeTemporary();
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
        ASSERT_TRUE(document->SerializeLayout(archive, false));
        int pairs = 0;
        CrossingsByEnds crossings = Crossings(*document, pairs);
        loads.emplace_back(std::move(crossings), pairs);
    }
    EXPECT_GT(std::get<1>(loads[0]), 100);
    EXPECT_EQ(loads[0], loads[1]);
}

// Two tracks side by side, rising and falling, with a crossover from each
// node of one to the next node of the other: every node is the points of a
// crossover, most of them of two.
std::string LadderBytes(int rungs)
{
    const auto document = cTrackDoc::MakeTemporary();
    TrackLayingSettings settings;
    std::array<cNode*, 2> previous{};
    for (int rung = 0; rung <= rungs; ++rung)
    {
        std::array<cNode*, 2> here{};
        for (int track = 0; track < 2; ++track)
        {
            const float x = 20000.0f + 40.0f * static_cast<float>(rung);
            const float y = 20000.0f + 20.0f * static_cast<float>(track);
            here[track] = new cNode(document.get(), x, y);
            here[track]->SetZ(3.0f * static_cast<float>(std::sin(rung * 0.3 + track)));
            here[track]->SetHeading(1.5707963267948966);
            document->GetCell(x, y, true)->AddNode(here[track]);
        }
        if (rung > 0)
        {
            for (int track = 0; track < 2; ++track)
            {
                new cLink(document.get(), settings, previous[track], here[track]);
                new cLink(document.get(), settings, previous[track], here[1 - track]);
            }
        }
        previous = here;
    }
    platform::Archive archive = platform::Archive::StoreToMemory();
    document->SerializeLayout(archive, true);
    return archive.Bytes();
}

// Each node's frog by the node's position: x, y, z, both angles and gradient.
std::map<std::pair<float, float>, std::array<float, 6>> Frogs(cTrackDoc& document)
{
    std::map<std::pair<float, float>, std::array<float, 6>> frogs;
    document.GetMap().ForEachCell(
        [&](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (const cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
            {
                std::array<float, 6>& frog = frogs[{node->GetX(), node->GetY()}];
                node->GetFrogPosition(frog[0], frog[1], frog[2]);
                node->GetFrogAngles(frog[3], frog[4]);
                frog[5] = node->GetFrogGradient();
            }
            return true;
        });
    return frogs;
}

// Merged into a new layout, the links join one by one, each join computing
// the frogs it changes at once.
TEST_F(LinksReadTest, FrogsComputedOnceEveryLinkIsInAreThoseOfJoiningOneByOne)
{
    const std::filesystem::path file = folder_.Write("ladder.trk3", LadderBytes(400));
    const auto loaded = cTrackDoc::MakeTemporary();
    ASSERT_TRUE(loaded->LoadFromFile(file.string()));
    const auto merged = cTrackDoc::MakeTemporary();
    ASSERT_TRUE(merged->MergeFile(file.string()));
    const auto frogs = Frogs(*loaded);
    EXPECT_EQ(frogs.size(), 802u);
    const auto found =
        std::count_if(frogs.begin(), frogs.end(), [](const auto& frog) { return frog.second[5] != 0.0f; });
    EXPECT_GT(found, 700);
    EXPECT_EQ(frogs, Frogs(*merged));
}

} // namespace
