/*
 * Shapes the terrain along links that carry cutting flags. At sampled positions on its curve a
 * link builds a cross-section of twelve floats, in the order right outer edge, right formation
 * edge, left formation edge, left outer edge, and hands the edges to the terrain as points. The
 * outer edges come from walking a sloped face outward until it meets the ground plane. A node
 * starts the work for the links that begin at it, and the link asks the document whether a link
 * already covers an edge.
 */
#include "network/AutoCutting.h"

#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/TruncatedInt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace
{

// The walk outward ends at most about one step past the ground line; in one step an earth face
// climbs 0.6 and a rock face 2.1.
constexpr float FaceStep = 0.3f;
// A face that has not met the ground this far out is given up.
constexpr float LongestFace = 100.0f;
constexpr float CuttingSlope = 2.0f;
constexpr float RockSlope = 7.0f;
constexpr float EmbankmentSlope = 2.0f;

// A null node counts as having no tunnel.
bool HasTunnel(const cNode* node)
{
    for (cFeature* feature = node != nullptr ? node->GetFirstFeature() : nullptr; feature != nullptr;
         feature = feature->GetNext())
    {
        if (feature->IsType("tunnel"))
        {
            return true;
        }
    }
    return false;
}

// The face of one side, from its formation edge outward; false when it did
// not meet the ground within LongestFace.
bool Face(const CuttingTerrain& terrain, float x, float y, float z, float dx, float dy, float side,
          float width, bool rock, float edge[3])
{
    const float ex = x + side * width * dx;
    const float ey = y + side * width * dy;
    double h0 = 0.0;
    double a = 0.0;
    double b = 0.0;
    if (!terrain.PlaneAt(ex, ey, h0, a, b))
    {
        return false;
    }
    // The plane found under the formation edge serves for the whole face, even where the face runs
    // on past that triangle.
    const auto ground = [&](float px, float py) { return h0 + a * px + b * py; };
    float f = 0.0f;
    float outward = z;
    float px = ex;
    float py = ey;
    // Settled once at the formation edge, so a face never changes between climbing and falling on
    // its way out.
    const bool cutting = ground(ex, ey) > z;
    const float slope = cutting ? (rock ? RockSlope : CuttingSlope) : -EmbankmentSlope;
    // With the track at 10 and level ground at 11, an earth face climbs 10, 10.6, 11.2 and stops
    // at f = 0.6. With the ground at 9 it falls to 8.8 at the same distance.
    while ((cutting ? ground(px, py) > outward : ground(px, py) < outward) && f < LongestFace)
    {
        f += FaceStep;
        px = x + side * (width + f) * dx;
        py = y + side * (width + f) * dy;
        outward = z + slope * f;
    }
    // Taken before the jitter below, which may move f across the limit without changing the
    // answer.
    const bool met = f < LongestFace;
    if (cutting && rock)
    {
        // A rough top edge that wanders up to a metre in and out, differently
        // on each side.
        const auto seed = static_cast<std::int64_t>(1000.0 * (double(x) + double(y)));
        // The seed depends on the position alone, so the same point gets the same edge each time.
        // For x + y = 1234.75 it is 1234750, the remainder 750 and the jitter 0.5: the right edge
        // moves in by 0.5, the left one out by 0.5.
        const float jitter = static_cast<float>((seed % 1000) - 500) / 500.0f;
        f = std::max(f - side * jitter, 0.0f);
        // Only the plan position is recomputed; the height stays the one the walk reached.
        px = x + side * (width + f) * dx;
        py = y + side * (width + f) * dy;
    }
    edge[0] = px;
    edge[1] = py;
    edge[2] = outward;
    return met;
}

} // namespace

int AutoCutPitch()
{
    return platform::ProgramSettingsStore().GetInt("Track", "AutoCutPitch", 5);
}

bool cLink::CrossSection(const CuttingTerrain& terrain, float x, float y, float z, float previousX,
                         float previousY, float section[12]) const
{
    // The direction of travel turned a quarter to the right: going from (0, 0) to (0, 1) gives (1,
    // 0). Swapping the two positions would swap the sides.
    float dx = y - previousY;
    float dy = previousX - x;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Written as a negation so that a NaN length is refused along with zero.
    if (!(length > 0.0f))
    {
        return false;
    }
    dx /= length;
    dy /= length;
    const float width = cutWidth_;
    const bool rock = (cuttingFlags_ & RockCutting) != 0;
    section[3] = x + width * dx;
    section[4] = y + width * dy;
    section[5] = z;
    section[6] = x - width * dx;
    section[7] = y - width * dy;
    section[8] = z;
    const bool right = Face(terrain, x, y, z, dx, dy, 1.0f, width, rock, &section[0]);
    const bool left = Face(terrain, x, y, z, dx, dy, -1.0f, width, rock, &section[9]);
    return right && left;
}

void cLink::FitTerrain(CuttingTerrain& terrain, cTrackDoc& document) const
{
    if (cuttingFlags_ == 0 || !hasCurve_ || !(cutWidth_ > 0.0f) || !(length_ > 0.0f) ||
        !std::isfinite(length_))
    {
        return;
    }
    // Formation samples more densely and overrides the checks for links that already cover an
    // edge.
    const bool forced = (cuttingFlags_ & Formation) != 0;
    const bool rock = (cuttingFlags_ & RockCutting) != 0;
    int pitch = AutoCutPitch();
    if (forced)
    {
        pitch /= 2;
    }
    // A pitch of nothing would sample without end.
    pitch = std::max(pitch, 1);
    // A length of 100, a cut width of 3 and a pitch of 5 give 100 / 5 + 1 = 21 steps; forced, the
    // pitch is 2 and the steps are 51.
    const int steps = platform::TruncatedInt(length_ / (pitch * cutWidth_ / 3.0) + 1);
    const double dt = 1.0 / steps;
    const bool tunnelStart = HasTunnel(startNode_);
    const bool tunnelEnd = HasTunnel(endNode_);
    const std::uint8_t formationKind = rock ? CuttingPoint::Rock : CuttingPoint::Formation;
    const std::uint8_t outerKind = rock ? CuttingPoint::Rock : CuttingPoint::Outer;

    float section[12];
    bool first = true;
    for (double t = 0.0; t <= 1.0; t += dt)
    {
        // At a tunnel mouth the formation points are left out, while the outer points may still be
        // added.
        const bool tunnel = first ? tunnelStart : (t >= 1.0 && tunnelEnd);
        first = false;
        float x = 0.0f;
        float y = 0.0f;
        float previousX = 0.0f;
        float previousY = 0.0f;
        curve_.At(t, x, y);
        // The section stands square to the line from one step back; for the first sample that is
        // parameter -dt, ahead of the start.
        curve_.At(t - dt, previousX, previousY);
        if (!CrossSection(terrain, x, y, curve_.HeightAt(t), previousX, previousY, section))
        {
            // One side that fails drops the whole sample, so neither side gets points here.
            continue;
        }
        // Right side (outer edge first in the section), then left.
        for (const auto& [formation, outer, right] : {std::tuple{3, 0, true}, std::tuple{6, 9, false}})
        {
            const float* edge = &section[formation];
            const float* out = &section[outer];
            // A covered formation edge drops the outer point of that side too.
            if (!forced && document.FindLinkNear(edge[0], edge[1], this, true) != nullptr)
            {
                continue;
            }
            float v[3] = {out[0] - edge[0], out[1] - edge[1], out[2] - edge[2]};
            // Turns v to point downhill with its fall as a positive number. A cutting edge at (0,
            // 0, 10) with its top at (0.6, 0, 11.2) gives (-0.6, 0, 1.2), stored as the direction
            // (-0.6, 0.83, 0).
            if (v[2] > 0.0f)
            {
                v[0] = -v[0];
                v[1] = -v[1];
            }
            else
            {
                v[2] = -v[2];
            }
            CuttingPoint point;
            point.hasDirection = true;
            point.direction[0] = v[0];
            point.direction[1] = v[2] != 0.0f ? 1.0f / v[2] : 1.0f;
            point.direction[2] = v[1];
            if (!tunnel)
            {
                point.x = edge[0];
                point.y = edge[1];
                point.z = edge[2];
                point.kind = formationKind;
                terrain.AddPoint(point);
            }
            // Any cut link covering the outer edge keeps it, whichever
            // link the map lists first there.
            const bool outerFree = document.FindLinkNearWithHeight(out[0], out[1], 0.0f, true) == nullptr;
            if ((outerFree || forced) && (!right || v[2] != 0.0f))
            {
                point.x = out[0];
                point.y = out[1];
                point.z = out[2];
                point.kind = outerKind;
                terrain.AddPoint(point);
            }
        }
    }

    // The end is closed off where the track runs on without a cutting.
    float endX = 0.0f;
    float endY = 0.0f;
    float beyondX = 0.0f;
    float beyondY = 0.0f;
    curve_.At(1.0, endX, endY);
    curve_.At(1.0 + dt, beyondX, beyondY);
    // Here the second position lies ahead instead of behind, so right and left change places in
    // the section. That does no harm, as both formation edges are treated alike below.
    if (!CrossSection(terrain, endX, endY, curve_.HeightAt(1.0), beyondX, beyondY, section))
    {
        return;
    }
    const cLink* onward = document.FindLinkNear(beyondX, beyondY, this);
    float ground = 0.0f;
    if ((onward != nullptr && onward->GetCuttingFlags() != 0) ||
        !terrain.BaseHeight(beyondX, beyondY, ground))
    {
        return;
    }
    for (int formation : {3, 6})
    {
        if (forced || document.FindLinkNear(section[formation], section[formation + 1], this) == nullptr)
        {
            CuttingPoint point;
            point.x = section[formation];
            point.y = section[formation + 1];
            // The closing point takes the ground height beyond the end, not the height of the
            // track.
            point.z = ground;
            point.kind = outerKind;
            point.end = 0;
            terrain.AddPoint(point);
        }
    }
}

void cNode::FitTerrainForLinks(CuttingTerrain& terrain)
{
    if (document_ == nullptr)
    {
        return;
    }
    for (const auto& slots : connections_)
    {
        for (const cNodeConnection* connection : slots)
        {
            // Fitting a link only from the node it starts at keeps its points from being added
            // again when its other end node is visited.
            if (connection != nullptr && connection->link != nullptr && connection->link->StartsAt(this))
            {
                connection->link->FitTerrain(terrain, *document_);
            }
        }
    }
}
