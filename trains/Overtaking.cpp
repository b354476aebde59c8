#include "trains/Train.h"

#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "network/Link.h"
#include "network/Node.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
// A lane counts as beside this one when its curve passes this near the
// vehicle's centre and runs within this angle of its heading, either way.
constexpr float LaneReach = 6.0f;
constexpr double ParallelWithin = 10.0 * std::numbers::pi / 180.0;
// The gap the look-ahead reports when nothing lies ahead.
constexpr float NoTrainAlongside = 300.0f;
constexpr float LaneStep = 0.1f;
constexpr float LaneWidth = 4.0f;

float OvertakingDistance(float ax, float ay, float bx, float by)
{
    return std::hypot(ax - bx, ay - by);
}

bool IsParallel(double a, double b)
{
    double difference = std::fmod(std::fabs(a - b), std::numbers::pi);
    difference = std::min(difference, std::numbers::pi - difference);
    return difference <= ParallelWithin;
}
} // namespace

bool CTrain::CanOvertake() const
{
    const CTrain* head = GetHead();
    // Only a vehicle held up by something ahead pulls out.
    if (document_ == nullptr || head->gapAhead_ >= NoTrainAlongside)
        return false;
    const double heading = head->GetHeading();
    const float x = head->centreX_;
    const float y = head->centreY_;
    // A lane beside this one may be listed only in the map cells beside it.
    const float sideX = LaneReach * static_cast<float>(std::cos(heading));
    const float sideY = -LaneReach * static_cast<float>(std::sin(heading));
    const std::array<std::array<float, 2>, 3> places{{{x, y}, {x + sideX, y + sideY}, {x - sideX, y - sideY}}};
    std::vector<const cLink*> asked;
    for (const auto& [px, py] : places)
    {
        const CVRNMap::LinkList* links = document_->GetMap().GetLinkList(px, py);
        if (links == nullptr)
            continue;
        for (const cLink* link : *links)
        {
            if (std::find(asked.begin(), asked.end(), link) != asked.end() || head->IsOnPath(*link))
                continue;
            asked.push_back(link);
            if (head->IsLaneFree(*link))
                return true;
        }
    }
    return false;
}

bool CTrain::IsOnPath(const cLink& link) const
{
    const auto listed = [this](const cNode* node)
    {
        return node != nullptr && std::any_of(pathHistory_.begin(), pathHistory_.end(),
                                              [node](const PlanPoint& entry)
                                              { return entry.x == node->GetX() && entry.y == node->GetY(); });
    };
    return listed(link.GetStartNode()) && listed(link.GetEndNode());
}

bool CTrain::IsLaneFree(const cLink& link) const
{
    float along = 0.0f;
    float length = 0.0f;
    if (!link.NearestPoint(centreX_, centreY_, along, length, nullptr, LaneReach))
        return false;
    float lx = 0.0f;
    float ly = 0.0f;
    float lz = 0.0f;
    double laneHeading = 0.0;
    link.PositionAtDistance(link.GetStartNode(), along, lx, ly, lz, nullptr, &laneHeading);
    if (!IsParallel(laneHeading, GetHeading()))
        return false;
    // The lane must be clear from this vehicle's rear to what holds it up.
    const float reach = gapAhead_ + GetVehicleLength();
    for (const CTrain* vehicle : link.GetOccupants())
    {
        if (vehicle->GetHead() == this)
            continue;
        float mx = 0.0f;
        float my = 0.0f;
        vehicle->GetMidPoint(mx, my);
        if (OvertakingDistance(centreX_, centreY_, mx, my) - vehicle->GetVehicleLength() / 2.0f < reach)
            return false;
    }
    return true;
}

float CTrain::SteerToOvertake(float gap, float dt)
{
    // The vehicle moves across by a step each view tick.
    const float across = LaneStep * static_cast<float>(ViewTicksIn(dt));
    if (CanOvertake())
    {
        lateralOffset_ = std::min(lateralOffset_ + across, LaneWidth);
        // Out in the other lane nothing ahead holds the vehicle up.
        if (lateralOffset_ >= LaneWidth)
            return NoTrainAlongside;
    }
    else if (lateralOffset_ > 0.0f)
    {
        lateralOffset_ = std::max(lateralOffset_ - across, 0.0f);
    }
    return gap;
}
