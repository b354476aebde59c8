/*
 * Holds the size of a tunnel mouth, saves and compares it, and shapes the terrain to it.
 * FitTerrain takes direction and height from the nearest track node but measures from the tunnel's
 * own position. The size goes through both the archive and the XML form, so a new field has to be
 * added to each, and to the comparison.
 */
#include "features/Tunnel.h"

#include "app/TrackDoc.h"
#include "features/KindXmlElements.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "terrain/Terrain.h"

#include <cmath>
#include <numbers>

const platform::RuntimeClass cTunnel::Class("cTunnel", 1,
                                            []() -> platform::Serializable*
                                            { return new cTunnel(nullptr, 0.0f, 0.0f); });

namespace
{

constexpr float TunnelNodeRadius = 2.0f;
// Another track nearer than this share of the width, one width to the side,
// keeps the ground on that side as it is.
constexpr float NeighbourTrackShare = 0.75f;
// The raised ground beside the mouth lies two thirds of the width out.
constexpr float SidePointDivisor = 1.5f;
// Terrain point kind of a point the track made.
constexpr std::int8_t TrackMadePoint = 1;

} // namespace

cTunnel::cTunnel(cTrackDoc* document, float x, float y) : ownerDocument_(document)
{
    typeName_ = "Tunnel";
    SetPosition(x, y);
}

void cTunnel::FitTerrain(cTerrain& terrain, cTrackDoc* document, int mode)
{
    // The document must not be null here. It is the caller's, not the one the tunnel keeps.
    const cNode* node = document->FindNearestNode(x_, y_, TunnelNodeRadius);
    if (!node)
        return;

    // A quarter turn from the track gives the direction across it. The reversed direction turns
    // the heading handed to the terrain round and swaps the order of the two edge points, which
    // stay in the same places.
    double heading = node->GetHeading() + std::numbers::pi / 2.0;
    if (updn_)
        heading += std::numbers::pi;
    const auto acrossX = static_cast<float>(std::sin(heading));
    const auto acrossY = static_cast<float>(std::cos(heading));
    const float z = node->GetHeight();
    const float halfWidth = portalWidth_ / 2.0f;

    terrain.CutPortal(mode, x_, y_, z, heading, portalHeight_);
    terrain.CutPortal(mode, x_ + acrossX * halfWidth, y_ + acrossY * halfWidth, z, heading, portalHeight_);
    terrain.CutPortal(mode, x_ - acrossX * halfWidth, y_ - acrossY * halfWidth, z, heading, portalHeight_);
    if (mode != 1)
        return;

    for (const float side : {1.0f, -1.0f})
    {
        // For a width of 5 the probe lies 5 to the side and reaches 3.75, so a node at the
        // tunnel's own position is not taken for a neighbour. The raised point then stands about
        // 3.33 out, beyond the mouth's edge at 2.5.
        const float besideX = x_ + side * acrossX * portalWidth_;
        const float besideY = y_ + side * acrossY * portalWidth_;
        if (document->FindNearestNode(besideX, besideY, NeighbourTrackShare * portalWidth_))
            continue;
        terrain.AddPointRecord({x_ + side * acrossX * portalWidth_ / SidePointDivisor,
                                y_ + side * acrossY * portalWidth_ / SidePointDivisor, z + portalHeight_,
                                TrackMadePoint, "", 0});
    }
}

void cTunnel::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    // The record has no schema byte, so a change to these fields or their order would misread
    // stored layouts.
    if (archive.IsStoring())
        archive << updn_ << portalWidth_ << portalHeight_ << x_ << y_;
    else
        archive >> updn_ >> portalWidth_ >> portalHeight_ >> x_ >> y_;
}

void cTunnel::WriteFeatureXmlEnd(std::string& output)
{
    // The closing tag is written below, so the sizes must come before it. They are rounded to two
    // decimals.
    WriteFeatureXml(output);
    output += platform::Format("\t\t<width>%.2lf</width>\n", static_cast<double>(portalWidth_));
    output += platform::Format("\t\t<height>%.2lf</height>\n", static_cast<double>(portalHeight_));
    output += "\t</Feature>\n";
}

void cTunnel::ReadXml(const cXmlNode& element)
{
    ReadFeatureXml(element);
    ReadXmlFloat(element, "width", portalWidth_);
    ReadXmlFloat(element, "height", portalHeight_);
}

bool cTunnel::IsEqual(cFeature& other)
{
    // The sizes are compared exactly, so widths of 5.0 and 5.001 make two tunnels unequal.
    if (!cFeature::IsEqual(other))
        return false;
    const auto* tunnel = dynamic_cast<const cTunnel*>(&other);
    return tunnel && portalHeight_ == tunnel->portalHeight_ && portalWidth_ == tunnel->portalWidth_;
}
