#include "network/TrackPointSearch.h"

#include "app/VRNMap.h"
#include "network/Link.h"

#include <algorithm>
#include <array>

namespace
{

// A link is listed where its curve was sampled, about a metre apart from
// just after its start: one passing within the tolerance of a point has a
// sample within this much more of it.
constexpr float SampleReach = 2.0f;

bool SearchList(const MapLinkList& links, float x, float y, float tolerance, TrackPoint& found)
{
    // NearestPoint rejects a point beyond the tolerance from the box of its
    // curve by itself; the list's boxes spare reading those links at all.
    TrackPoint point;
    point.link = links.FindNear(
        x, y, tolerance,
        [&](const cLink* link)
        { return link->NearestPoint(x, y, point.along, point.length, &point.height, tolerance); });
    if (point.link == nullptr)
    {
        return false;
    }
    found = point;
    return true;
}

} // namespace

bool FindTrackPointNear(const CVRNMap& map, float x, float y, float tolerance, TrackPoint& found)
{
    const MapLinkList* own = map.GetListedLinks(x, y);
    if (own != nullptr && SearchList(*own, x, y, tolerance, found))
    {
        return true;
    }
    // A point near the edge of a map area can be passed by a link listed only
    // in the next area: the lists at the corners of the reach around the
    // point are asked too, each once.
    const float reach = tolerance + SampleReach;
    const std::array<const MapLinkList*, 4> corners = {
        map.GetListedLinks(x - reach, y - reach),
        map.GetListedLinks(x - reach, y + reach),
        map.GetListedLinks(x + reach, y - reach),
        map.GetListedLinks(x + reach, y + reach),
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
