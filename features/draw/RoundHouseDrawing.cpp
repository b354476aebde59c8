/*
 * Draws a roundhouse as a turning deck with roads, and wires if wanted, spread round it. One road
 * object and one wire object are built lying along z from the centre, then drawn once for each
 * road with a different rotation. Render looks for the deck model before it builds them, because
 * the deck's size decides where the roads begin. Objects that have been released are dropped and
 * built again in the same call.
 */
#include "features/RoundHouse.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "common/ProgramLog.h"
#include "common/TextureRegistry.h"
#include "features/draw/TableDeck.h"
#include "library/LibraryIndex.h"
#include "library/ModelPart.h"
#include "library/TrackList.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "render/Device.h"
#include "render/LinkGeometry.h"
#include "render/LitVertices.h"
#include "render/RenderObject.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <glm/geometric.hpp>

namespace
{

namespace gfx = platform::gfx;

// Without its model the table is taken to be as wide as the starter's.
constexpr float DefaultTableRadius = 10.0f;
// The road runs on this far beyond its length.
constexpr float RoadOverrun = 10.0f;
// The wire starts this far inside the table's edge.
constexpr float WireInsideTable = 2.0f;
constexpr std::uint32_t WireColour = 0xFF323232;
// Room in the vertex buffers. Fill copies 2 vertices for the wire and 4 for a road strip, so
// neither number may fall below that.
constexpr int WireRoom = 10;
constexpr int RoadRoom = 8;


// Taking the array by reference keeps its size, so sizeof covers all the vertices and not just a
// pointer. The buffer must already be large enough for them; when the lock fails nothing is
// copied.
template <typename Vertex, std::size_t Count> bool Fill(xObject& object, const Vertex (&vertices)[Count])
{
    void* data = nullptr;
    if (object.LockBuffer(data, -1) != 0 || data == nullptr)
        return false;
    std::memcpy(data, vertices, sizeof vertices);
    object.UnlockBuffer(-1);
    return true;
}

bool IsRoadPart(const cModelPart& part)
{
    return part.kind == cModelPart::Fill || part.kind == cModelPart::Rail ||
           part.kind == cModelPart::Sleeper || part.kind == cModelPart::Conductor;
}

// One strip of the track's cross-section from `near` to `far` along the
// road, wound as the links' strips are so that it faces up.
bool BuildRoadStrip(xObject& object, const cModelPart& part, float near, float far, float repeat)
{
    const StripPart strip = StripPartOf(part);
    const gfx::Vector3 left{-strip.left, strip.leftHeight, 0.0f};
    const gfx::Vector3 right{-strip.right, strip.rightHeight, 0.0f};
    const gfx::Vector3 across = right - left;
    // The edge vector turned a quarter to the left. Edges at x = -1 and x = 1 of equal height give
    // across (2, 0) and the normal (0, 1), straight up.
    const gfx::Vector3 normal = glm::normalize(gfx::Vector3{-across.y, across.x, 0.0f});
    // How often the texture repeats along the road: from 10 to 60 with a repeat of 5 gives 10. The
    // repeat must not be 0.
    const float v = (far - near) / repeat;
    const LitTexturedVertex vertices[] = {
        {{left.x, left.y, near}, normal, strip.u0, 0.0f},
        {{right.x, right.y, near}, normal, strip.u1, 0.0f},
        {{left.x, left.y, far}, normal, strip.u0, v},
        {{right.x, right.y, far}, normal, strip.u1, v},
    };
    if (object.CreateVertexBuffer(RoadRoom, sizeof(LitTexturedVertex), LitTexturedFormat) != 0 ||
        !Fill(object, vertices))
        return false;
    object.SetPrimitiveType(static_cast<int>(gfx::PrimitiveType::TriangleStrip))->SetPrimitiveCount(2);
    return true;
}

} // namespace

void cRoundHouse::Render(LayoutView* view, xDirectX* device, cNode* node)
{
    if (!node || !device)
        return;
    node->GetPosition(x_, y_, height_);
    heading_ = static_cast<float>(node->GetHeading());
    if (roadsObject_ && roadsObject_->IsReleased())
        roadsObject_.reset();
    if (wiresObject_ && wiresObject_->IsReleased())
        wiresObject_.reset();

    const std::array<float, 3> origin = view ? view->GetRenderOrigin() : std::array<float, 3>{};
    const double x = x_ - origin[0];
    // The layout's y is the scene's z and its height the scene's y, so origin[1] goes with the
    // height and origin[2] with y_.
    const double height = height_ - origin[1];
    const double z = y_ - origin[2];
    // Looked for again at each drawing until it is found; meanwhile the roads are built with the
    // default radius.
    if (!turntableModel_)
        turntableModel_ = SceneryIndex.FindModel(turntableLabel_);
    if (turntableModel_)
        DrawTableDeck(*turntableModel_, view, *device, *node, heading_ + angle_);

    // If either object is missing, both are built anew.
    if (!roadsObject_ || !wiresObject_)
        BuildRoadObject(*device);
    for (int road = 0; road < numberOfRoads_; ++road)
    {
        const double direction = GetRoadDirection(road);
        if (roadsObject_)
        {
            roadsObject_->SetPosition(x, height, z)->SetRotation(0.0, direction, 0.0);
            roadsObject_->Render(-1, nullptr, nullptr, false, 0.0f);
        }
        if (ohle_ && wiresObject_)
        {
            wiresObject_->SetPosition(x, height, z)->SetRotation(0.0, direction, 0.0);
            wiresObject_->Render(-1, nullptr, nullptr, false, 0.0f);
        }
    }
}

void cRoundHouse::BuildRoadObject(xDirectX& device)
{
    // Half the model's wheelbase: 24 makes the roads begin 12 from the centre.
    const float tableRadius = turntableModel_ ? turntableModel_->GetWheelbase() / 2.0f : DefaultTableRadius;
    const float roadEnd = roadLength_ + RoadOverrun;

    wiresObject_.reset(device.NewObject());
    wiresObject_->SetName("XWire");
    const cNode* node = ApproachNode();
    // Roads not built yet stay null here, so Render tries again at its next call.
    if (!node)
        return;
    const float wireHeight = node->GetWireHeight();
    const gfx::Vector3 up{0.0f, 1.0f, 0.0f};
    const LitColouredVertex wire[] = {
        {{0.0f, wireHeight, -tableRadius - WireInsideTable}, up, WireColour, WireColour},
        {{0.0f, wireHeight, roadEnd}, up, WireColour, WireColour},
    };
    if (wiresObject_->CreateVertexBuffer(WireRoom, sizeof(LitColouredVertex), LitColouredFormat) == 0 &&
        Fill(*wiresObject_, wire))
        wiresObject_->SetPrimitiveType(static_cast<int>(gfx::PrimitiveType::LineList))->SetPrimitiveCount(1);

    roadsObject_.reset(device.NewObject());
    roadsObject_->SetName("XRoad");
    cTrackType* type = TrackTypeList.FindByName(trackType_);
    // The empty road object stays behind. As it is not null, it keeps Render from repeating the
    // build at each drawing.
    if (!type)
        return;
    int texture = -1;
    float repeat = 1.0f;
    // The sign is dropped, so -12 and 12 name the same texture. With 0 there is none, and texture
    // stays -1.
    const auto textureId = static_cast<std::uint16_t>(std::abs(type->skinTexture));
    if (textureId != 0)
    {
        const TrackTexture named = SplitTrackTexture(TheTextureRegistry().GetName(textureId));
        // A repeat of 0 or less becomes 1, because BuildRoadStrip divides by it.
        repeat = named.repeat > 0.0f ? named.repeat : 1.0f;
        texture = device.GetTextureCache().Load(ResolveTexturePath(type->GetPath(), named.name), named.name);
    }
    xObject* object = nullptr;
    for (const cModelPart* part = type->GetFirstPart(); part; part = part->next)
    {
        if (!IsRoadPart(*part))
            continue;
        // The first part uses the root object and each later one becomes a child of the part
        // before it, a chain of which Render calls only the root.
        object = object ? object->AddChild() : roadsObject_.get();
        if (texture >= 0)
            object->SetTextureIndex(texture, 0);
        // Leaves the loop and not the method, so that the texture is still released below. Strips
        // already built are kept.
        if (!BuildRoadStrip(*object, *part, tableRadius, roadEnd, repeat))
        {
            platform::CurrentHost().Beep();
            LogDiagnostic("");
            break;
        }
    }
    // The objects hold references of their own.
    if (texture >= 0)
        device.GetTextureCache().Release(texture);
}
