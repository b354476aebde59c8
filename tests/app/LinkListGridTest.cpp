#include "app/LinkListGrid.h"

#include "app/VRNMap.h"
#include "network/Link.h"
#include "tests/app/CellMapSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{

// As the crossing search asks: the box meets the area, both bounds included.
bool Meets(const MapRect& box, const MapRect& area)
{
    return box.minX <= area.maxX && area.minX <= box.maxX && box.minY <= area.maxY && area.minY <= box.maxY;
}

std::vector<std::size_t> LinksMeeting(const MapLinkList& list, const MapRect& area)
{
    std::vector<std::size_t> meeting;
    list.ForEachMeeting(area,
                        [&](std::size_t index)
                        {
                            EXPECT_TRUE(meeting.empty() || meeting.back() < index) << "out of list order";
                            if (Meets(list.Boxes()[index], area))
                                meeting.push_back(index);
                        });
    return meeting;
}

class LinkListGridTest : public ::testing::Test
{
protected:
    LinkListGridTest()
    {
        for (int i = 0; i < 80; ++i)
            links_.push_back(std::make_unique<cLink>(nullptr));
    }

    // Mostly over the list's square from 2560 to 5120, some reaching past
    // it, a few that are no number, the wrong way round or endless.
    MapRect Box()
    {
        std::uniform_real_distribution<float> at(2000.0f, 5700.0f);
        std::uniform_real_distribution<float> size(0.0f, 300.0f);
        const float x = at(random_);
        const float y = at(random_);
        MapRect box{x, x + size(random_), y, y + size(random_)};
        switch (random_() % 40)
        {
        case 0:
            box.maxY = std::numeric_limits<float>::quiet_NaN();
            break;
        case 1:
            std::swap(box.minX, box.maxX);
            break;
        case 2:
            box = {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), y, y};
            break;
        default:
            break;
        }
        return box;
    }

    cLink* AnyLink() { return links_[random_() % links_.size()].get(); }

    ScopedBulkDelete bulk_;
    std::vector<std::unique_ptr<cLink>> links_;
    std::mt19937 random_{19};
};

TEST_F(LinkListGridTest, AGridFindsEveryLinkMeetingAnAreaInListOrderThroughEveryChange)
{
    MapLinkList whole;
    MapLinkList gridded;
    for (int step = 0; step < 3000; ++step)
    {
        // Indexed once the list has links, as lists met while a layout loads.
        if (step == 300)
            gridded.Index(2560.0f, 2560.0f, 2560.0f);
        cLink* link = AnyLink();
        const MapRect box = Box();
        switch (random_() % 5)
        {
        case 0:
            whole.Remove(link);
            gridded.Remove(link);
            break;
        case 1:
            // Listed again: the link moves to the end.
            whole.Remove(link);
            gridded.Remove(link);
            whole.Append(link, box);
            gridded.Append(link, box);
            break;
        default:
            // Lists the link, or gives a listed one its new box.
            whole.Add(link, box);
            gridded.Add(link, box);
            break;
        }
        ASSERT_EQ(whole.Links(), gridded.Links());
        if (step % 25 != 0)
            continue;
        for (int query = 0; query < 20; ++query)
        {
            const MapRect area = Box();
            ASSERT_EQ(LinksMeeting(whole, area), LinksMeeting(gridded, area))
                << "step " << step << " query " << query;
        }
    }
}

TEST_F(LinkListGridTest, TheMapsListsKeepGridsOnlyWhileIndexing)
{
    CVRNMap map(3);
    const MapRect farCorner{5000.0f, 5010.0f, 5000.0f, 5010.0f};
    auto visited = [&]
    {
        int count = 0;
        map.GetListedLinks(3000.0f, 3000.0f)->ForEachMeeting(farCorner, [&](std::size_t) { ++count; });
        return count;
    };
    map.LinkListFor(300, 300)->Append(links_[0].get(), {2600.0f, 2650.0f, 2600.0f, 2650.0f});
    {
        const LinkListIndexing indexing(map);
        // A list made while indexing keeps a grid from its first link.
        map.LinkListFor(600, 600)->Append(links_[1].get(), {6000.0f, 6050.0f, 6000.0f, 6050.0f});
        map.LinkListFor(300, 300)->Append(links_[2].get(), {2700.0f, 2750.0f, 2600.0f, 2650.0f});
        EXPECT_EQ(visited(), 0);
        int nearOwnCorner = 0;
        map.GetListedLinks(6000.0f, 6000.0f)
            ->ForEachMeeting({6040.0f, 6041.0f, 6040.0f, 6041.0f}, [&](std::size_t) { ++nearOwnCorner; });
        EXPECT_EQ(nearOwnCorner, 1);
    }
    EXPECT_EQ(visited(), 2);
}

} // namespace
