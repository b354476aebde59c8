// The crossing searches of a load run side by side; here on a layout large
// enough to share them among threads, in the ordinary build and once more
// under ThreadSanitizer (load_tsan_tests).

#include "network/Link.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "platform/core/Archive.h"
#include "tests/app/ProgramSandbox.h"
#include "tests/support/WanderingLinesLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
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

} // namespace
