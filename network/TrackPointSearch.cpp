#include "network/TrackPointSearch.h"

#include "app/VRNMap.h"
#include "network/Link.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace
{

// A link is listed where its curve was sampled, about a metre apart from
// just after its start: one passing within the tolerance of a point has a
// sample within this much more of it.
constexpr float SampleReach = 2.0f;
// Lists are long and their links lie all over memory: asking for a link this
// many places ahead keeps several loads in flight.
constexpr std::size_t PrefetchAhead = 32;

bool SearchList(const CVRNMap::LinkList& links, float x, float y, float tolerance, TrackPoint& found)
{
    for (std::size_t i = 0; i < links.size(); ++i)
    {
        if (i + PrefetchAhead < links.size())
        {
            __builtin_prefetch(links[i + PrefetchAhead]);
        }
        TrackPoint point;
        if (links[i]->NearestPoint(x, y, point.along, point.length, &point.height, tolerance))
        {
            point.link = links[i];
            found = point;
            return true;
        }
    }
    return false;
}

} // namespace

bool FindTrackPointNear(const CVRNMap& map, float x, float y, float tolerance, TrackPoint& found)
{
    const CVRNMap::LinkList* own = map.GetLinkList(x, y);
    if (own != nullptr && SearchList(*own, x, y, tolerance, found))
    {
        return true;
    }
    // A point near the edge of a map area can be passed by a link listed only
    // in the next area: the lists at the corners of the reach around the
    // point are asked too, each once.
    const float reach = tolerance + SampleReach;
    const std::array<const CVRNMap::LinkList*, 4> corners = {
        map.GetLinkList(x - reach, y - reach),
        map.GetLinkList(x - reach, y + reach),
        map.GetLinkList(x + reach, y - reach),
        map.GetLinkList(x + reach, y + reach),
    };
    for (auto list = corners.begin(); list != corners.end(); ++list)
    {
        if (*list != nullptr && *list != own && std::find(corners.begin(), list, *list) == list &&
            SearchList(**list, x, y, tolerance, found))
        {
            return true;
        }
    }
    return false;
}
