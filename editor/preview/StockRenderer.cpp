/*
 * Draws one part of a stock or scenery model. RenderStock first rules parts out by distance, kind
 * and pass, then either draws the part's geometry or, for kinds that stand for another model,
 * finds that model, works out its placement and hands it to RenderParts. Moving parts take their
 * values from the shared model state. PlaceSubModel changes that state and the transform for the
 * nested model and restores both afterwards, so parts that follow in the list are not affected.
 * Model points are across, along, up and are measured from the middle of the model when drawn.
 */
#include "editor/preview/StockRenderer.h"

#include "common/PartMotion.h"
#include "editor/preview/DX.h"
#include "editor/preview/ModelPartRenderer.h"
#include "editor/preview/PartMaterials.h"
#include "library/LibraryIndex.h"
#include "library/ModelState.h"
#include "library/OHLEList.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace gfx = platform::gfx;

namespace
{

// The reader makes no wheels of its own; models built in code have them.
constexpr int WheelKind = 6;

// The state's values under the names the renderer gives them.
struct StateValues
{
    // Holds a reference, so writing through these names changes the caller's state and is seen by
    // nested models.
    explicit StateValues(cModelState& s) : state(s) {}
    cModelState& state;
    float& FrontBogie() { return state.renderValue1; }
    float& RearBogie() { return state.renderValue2; }
    float& FrontWire() { return state.renderValue3; }
    float& RearWire() { return state.renderValue4; }
    float& Distance() { return state.renderValue5; }
    float& Lateral() { return state.renderValue6; }
    float& Reach() { return state.renderValue7; }
    float& Door() { return state.doorPosition; }
    float& Theta() { return state.renderValue9; }
};

// Numbers a part's parameters from 1, directly after its three place values: P(part, 1) is
// vertices[3].
float P(const cModelPart& part, int n)
{
    return part.vertices[static_cast<std::size_t>(2 + n)];
}

// A model point drawn: across, up, along from the middle.
gfx::Vector3 Drawn(float x, float y, float z, float length)
{
    // With a length of 20, a point 5 along is drawn at -5. A length of 0 leaves the along value as
    // it is.
    return {x, z, y - length / 2.0f};
}

// A corner with the offsets its flag bits ask for: lateral offset on x,
// front wire height on z.
gfx::Vector3 FlaggedCorner(const cModelPart& part, int corner, StateValues& values, float length)
{
    const float* p = part.Corner(corner);
    float x = p[0];
    float z = p[2];
    // Each corner owns two neighbouring bits of cwMarks. Corner 2 uses bit 4 for the lateral
    // offset and bit 5 for the wire height, so one end of a part can follow the wire while the
    // other stays fixed.
    if ((part.cwMarks >> (2 * corner) & 1) != 0)
        x += values.Lateral();
    if ((part.cwMarks >> (2 * corner + 1) & 1) != 0)
        z += values.FrontWire();
    return Drawn(x, p[1], z, length);
}

bool IsGlass(const cModelPart& part)
{
    return part.material == MaterialGlass || part.material == MaterialTintedGlass;
}

// Looks a model up in stock first. Bogies, sub-units and doors stop there; other kinds go on to
// scenery, and the four kinds named last also to the overhead line types. Where a name exists in
// more than one list, the earlier list wins.
cLibraryEntry* FindSubModel(int kind, const std::string& name)
{
    cLibraryEntry* found = StockIndex.FindModel(name);
    if (found != nullptr || kind == cModelPart::Bogie || kind == cModelPart::SubUnit ||
        kind == cModelPart::Door || kind == cModelPart::DoorSet)
        return found;
    found = SceneryIndex.FindModel(name);
    if (found == nullptr && (kind == cModelPart::Component || kind == cModelPart::InstrumentGauge ||
                             kind == cModelPart::PanArm || kind == cModelPart::TrolleyUnit))
        found = OhleTypeList.FindByName(name);
    return found;
}

// The kinds whose place is added to the running partPosition values. CrankPin needs these sums to
// find a pin that lies several models deep.
bool Accumulates(int kind)
{
    switch (kind)
    {
    case 5:
    case 54:
    case 6:
    case 8:
    case 9:
    case 19:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 51:
    case 52:
    case 53:
        return true;
    default:
        return false;
    }
}

// Kinds whose nested model is drawn as not reversed. The flag decides which tail lights
// DrawStockPanel shows.
bool DrawsUnreversed(int kind)
{
    return kind == 6 || kind == 7 || kind == 35 || kind == 8 || kind == 9 || kind == 19;
}

// Turns about x, then z, then y, which is also the parameter order. The order matters once more
// than one angle is set; angles of zero are skipped.
gfx::Matrix RotationsInDegrees(double x, double z, double y)
{
    gfx::Matrix r = gfx::Identity();
    const double radians = std::numbers::pi / 180.0;
    if (x != 0.0)
        r = gfx::Multiply(r, gfx::RotationX(static_cast<float>(x * radians)));
    if (z != 0.0)
        r = gfx::Multiply(r, gfx::RotationZ(static_cast<float>(z * radians)));
    if (y != 0.0)
        r = gfx::Multiply(r, gfx::RotationY(static_cast<float>(y * radians)));
    return r;
}

// The crank pin of a rod: the nested offset plus the part's place turned
// with the wheel.
std::pair<double, double> CrankPin(const cModelPart& part, StateValues& values)
{
    // Returns the distance along first and the height second. At Theta = 0 the part's place is
    // simply added to the nested offset. After a quarter turn a pin 0.3 along and 0 up lies 0.3
    // below that offset.
    const double s = std::sin(values.Theta());
    const double c = std::cos(values.Theta());
    const double y = part.vertices[1];
    const double z = part.vertices[2];
    return {values.state.partPosition2 + s * z + c * y, values.state.partPosition3 - (s * y - c * z)};
}

// Places the part's model: its own rotation first, then the move to the
// part's place, then whatever the model itself is placed by.
void PlaceSubModel(cLibraryEntry& entry, dxD3DApp& dx, int pass, cModelPart& part, int& materialCache,
                   cModelState& state, float viewAngle, bool reversed, float distance, float length)
{
    StateValues values(state);
    const int kind = part.kind;
    std::string name = part.name;
    bool turned = false;
    if (!name.empty() && name[0] == '!')
    {
        name.erase(0, 1);
        turned = true;
    }
    cLibraryEntry* model = FindSubModel(kind, name);
    if (model == nullptr)
        return;
    if (!model->IsLoaded())
        model->LoadModelFile(true);
    // A negative number marks a model that keeps its own livery; others take the number of the
    // model they are placed in, without its sign.
    if (model->skinTexture >= 0)
        model->skinTexture = std::abs(entry.skinTexture);

    // Everything the kinds below change is put back afterwards.
    const gfx::Matrix saved = dx.GetTransform();
    // The cases below write these values for the nested model, and the block at the end puts them
    // back.
    const float savedTheta = values.Theta();
    const float savedDistance = values.Distance();
    const float savedLateral = values.Lateral();
    const float savedReach = values.Reach();
    const float nested[3] = {state.partPosition1, state.partPosition2, state.partPosition3};

    float x = part.vertices[0];
    float y = part.vertices[1];
    float z = part.vertices[2];
    gfx::Matrix rotation = gfx::Identity();
    bool ownLength = true;
    switch (kind)
    {
    case WheelKind:
    {
        const double angle = WheelAngle(values.Distance(), P(part, 1), P(part, 2), false);
        rotation = gfx::RotationX(static_cast<float>(angle));
        // Theta is the turn about x that has built up from the enclosing models. Each wheel adds
        // its angle, so that the rods fixed to it can take it out again.
        values.Theta() += static_cast<float>(angle);
        break;
    }
    case cModelPart::Motion1:
    case cModelPart::Motion4:
        // Turning back by Theta cancels what the wheel has added: the part travels round with the
        // pin but stays level. Models nested in it start from zero.
        rotation = gfx::RotationX(-values.Theta());
        values.Theta() = 0.0f;
        break;
    case cModelPart::Motion2:
    case cModelPart::Motion2b:
    {
        const auto [pinAlong, pinHeight] = CrankPin(part, values);
        // The far end of the rod is solved from the pin and the part's parameters, and phi is the
        // slope from pin to end. The part is already turned by Theta through its parents, so it
        // turns only by the difference: with Theta at 1.2 and a wanted angle of 0.2 it turns by
        // -1.0. Theta then holds the wanted angle for the models inside.
        const RodEnd end = SolveRodEnd(pinHeight, pinAlong, P(part, 1), P(part, 3), P(part, 2));
        const double phi = std::atan2(end.height - pinHeight, end.along - pinAlong);
        const double quarter = kind == cModelPart::Motion2b ? 1.570796327 : 0.0;
        rotation = gfx::RotationX(static_cast<float>(-phi + quarter - values.Theta()));
        values.Theta() = static_cast<float>(-phi + quarter);
        break;
    }
    case cModelPart::Motion3:
    {
        const auto [pinAlong, pinHeight] = CrankPin(part, values);
        // This rod points from the pin straight at a fixed point, P 2 along and P 3 up. Reversing
        // the along difference and adding pi gives the negated slope, the sign the other rods use.
        // A fixed point 1 ahead at equal height gives pi + pi, a full turn, and so no visible
        // rotation.
        const double phi = std::atan2(P(part, 3) - pinHeight, pinAlong - P(part, 2)) + std::numbers::pi;
        rotation = gfx::RotationX(static_cast<float>(phi - values.Theta()));
        values.Theta() = static_cast<float>(phi);
        break;
    }
    case cModelPart::Tilt:
        rotation = gfx::RotationZ(state.tiltAngle);
        break;
    case cModelPart::Suspend:
        rotation = gfx::RotationZ(state.angle2);
        break;
    case cModelPart::Bogie:
    case cModelPart::SubUnit:
    {
        // The place along the vehicle decides which bogie angle applies: the front value below
        // half the length, the rear value from there on.
        float angle = y < length / 2.0f ? values.FrontBogie() : values.RearBogie();
        if (turned)
        {
            // A bogie the other way round runs its wheels backwards.
            angle += 3.141f;
            values.Distance() = -values.Distance();
            // The half turn is already in the angle. Leaving the flag set would add a second one
            // below and turn the bogie back.
            turned = false;
            viewAngle += static_cast<float>(std::numbers::pi);
            reversed = !reversed;
        }
        rotation = gfx::RotationY(angle);
        ownLength = false;
        break;
    }
    case cModelPart::Pantograph:
    {
        const float ownLengthValue = entry.Length();
        // The position as a share of the vehicle's length, or of the wheelbase when the length is
        // zero. At 15 of 20 the share is 0.75, so wire heights of 5.0 rear and 5.4 front give 5.3
        // here.
        const float t = ownLengthValue != 0.0f      ? y / ownLengthValue
                        : entry.Wheelbase() != 0.0f ? y / entry.Wheelbase()
                                                    : 0.0f;
        const float wire = (1.0f - t) * values.RearWire() + t * values.FrontWire();
        const int raise = y < ownLengthValue / 2.0f ? state.level1 : state.level2;
        // The height still to be covered above the part, scaled by the raise percentage: 1.4 up to
        // the wire at 50 gives a reach of 0.7. The arms nested inside read Reach, and Theta starts
        // from zero for them.
        values.Reach() = (wire - z) * (static_cast<float>(raise) / 100.0f);
        values.Lateral() = y - ownLengthValue / 2.0f;
        values.Theta() = 0.0f;
        // A pantograph also takes the offsets and fixed angles of an ordinary component.
        [[fallthrough]];
    }
    case cModelPart::Component:
        if ((part.cwMarks & 1) != 0)
            x += values.Lateral();
        if ((part.cwMarks & 2) != 0)
            z += values.FrontWire();
        rotation = RotationsInDegrees(P(part, 1), P(part, 2), P(part, 3));
        break;
    case cModelPart::InstrumentGauge:
    {
        const double d = values.Distance();
        // Each axis has a rate per unit of distance and a starting angle in degrees. A rate of 2
        // and a start of 30 give -40 degrees at distance 5.
        rotation = RotationsInDegrees(-(P(part, 1) * d + P(part, 4)), -(P(part, 2) * d + P(part, 5)),
                                      -(P(part, 3) * d + P(part, 6)));
        break;
    }
    case cModelPart::Door:
    {
        const double opening = values.Door();
        // The door first moves outwards, over 0 to 25 of the opening, and then slides, over 20 to
        // 100, with a short overlap. At 22 it is 88 percent out and 2.5 percent along; at 60 it is
        // fully out and half way along.
        const double plug = std::min(opening, 25.0) * 100.0 / 25.0;
        const double slide = std::max(opening - 20.0, 0.0) * 100.0 / 80.0;
        double across = plug / 100.0 * P(part, 1);
        double along = slide / 100.0 * P(part, 2);
        const bool firstSide = P(part, 3) != 0.0f;
        if (firstSide)
            across = -across;
        // A side that is not released keeps its doors shut whatever the opening is.
        if ((firstSide ? state.doorSide1 : state.doorSide2) == 0)
            across = along = 0.0;
        x += static_cast<float>(across);
        y += static_cast<float>(along);
        break;
    }
    case cModelPart::DoorSet:
        // Parameter 1 is the angle in degrees at full opening: an opening of 50 with 90 gives 45
        // degrees.
        rotation =
            gfx::RotationY(static_cast<float>(std::clamp(static_cast<double>(values.Door()), 0.0, 100.0) *
                                              std::numbers::pi / 18000.0 * P(part, 1)));
        break;
    case cModelPart::PanArm:
    {
        // A reach beyond the arm's length leaves the arm straight up.
        const float arm = P(part, 1);
        // The angle at which an arm of this length covers the reach: 0.7 with an arm of 1.4 gives
        // -30 degrees. An arm nested in it with a length of -1.4 wants +30 and, because Theta is
        // subtracted, turns by 60. An arm length of zero would divide by zero and gives no turn.
        const float angle = arm == 0.0f ? 0.0f : -std::asin(std::clamp(values.Reach() / arm, -1.0f, 1.0f));
        rotation = gfx::RotationX(angle - values.Theta());
        values.Theta() = angle;
        break;
    }
    case cModelPart::ControlX:
    case cModelPart::ControlY:
    case cModelPart::ControlZ:
    {
        // For controls stripVertexCount is read as an angle in degrees, to which half a turn is
        // added.
        const float angle = (static_cast<float>(part.stripVertexCount) + 180.0f) * 3.141f / 180.0f;
        rotation = kind == cModelPart::ControlX   ? gfx::RotationX(angle)
                   : kind == cModelPart::ControlY ? gfx::RotationZ(angle)
                                                  : gfx::RotationY(angle);
        break;
    }
    default:
        // The trolley unit and the cab controls of an owning vehicle stay
        // as modelled in the editor.
        break;
    }
    // The half turn comes after the part's own rotation. The viewing angle turns with it, so that
    // FacesAway still compares in the nested model's coordinates.
    if (turned)
    {
        rotation = gfx::Multiply(rotation, gfx::RotationY(3.14159274f));
        viewAngle += static_cast<float>(std::numbers::pi);
        reversed = !reversed;
    }
    if (Accumulates(kind))
    {
        // The part's stored place is added here, without the door or wire offsets worked out
        // above.
        state.partPosition1 += part.vertices[0];
        state.partPosition2 += part.vertices[1];
        state.partPosition3 += part.vertices[2];
    }
    const gfx::Vector3 place = Drawn(x, y, z, length);
    dx.SetTransform(
        gfx::Multiply(gfx::Multiply(rotation, gfx::Translation(place.x, place.y, place.z)), saved));
    RenderParts(*model, dx, pass, state, viewAngle, DrawsUnreversed(kind) ? false : reversed, distance,
                ownLength);

    // The nested model has set materials of its own, so the remembered colour no longer holds.
    materialCache = -1;
    dx.SetTransform(saved);
    values.Theta() = savedTheta;
    values.Distance() = savedDistance;
    values.Lateral() = savedLateral;
    values.Reach() = savedReach;
    state.partPosition1 = nested[0];
    state.partPosition2 = nested[1];
    state.partPosition3 = nested[2];
}

// Builds a strip from its child parts. Whether at least one vertex brought its own texture pair is
// found out on the way and passed to BuildTextTexture, so the vertices have to be read first.
void DrawStockStrip(cLibraryEntry& entry, dxD3DApp& dx, cModelPart& part, int& materialCache, float length)
{
    std::vector<dxVertex> vertices;
    bool textured = false;
    for (const cModelPart* v = part.stripVertices.First(); v != nullptr; v = v->next)
    {
        const gfx::Vector3 at = Drawn(v->vertices[0], v->vertices[1], v->vertices[2], length);
        dxVertex vertex{at.x, at.y, at.z, v->normal[0], v->normal[2], v->normal[1], 1.0f, 0.0f};
        if (v->vertices[5] != 0.0f)
        {
            vertex.u = v->vertices[3];
            vertex.v = v->vertices[4];
            textured = true;
        }
        vertices.push_back(vertex);
    }
    BuildTextTexture(entry, dx, part, materialCache, textured);
    dx.DrawPrimitive(gfx::PrimitiveType::TriangleStrip, vertices.data(), static_cast<int>(vertices.size()));
}

// Draws two separate lines: one between the two corners, and an upright one through the first
// corner that reaches parameter 4 above and below it.
void DrawLine(cLibraryEntry& entry, dxD3DApp& dx, cModelPart& part, int& materialCache, StateValues& values,
              float length)
{
    const gfx::Vector3 a = FlaggedCorner(part, 0, values, length);
    const gfx::Vector3 b = FlaggedCorner(part, 1, values, length);
    const float reach = P(part, 4);
    const dxVertex vertices[4] = {
        {a.x, a.y, a.z}, {b.x, b.y, b.z}, {a.x, a.y + reach, a.z}, {a.x, a.y - reach, a.z}};
    BuildTextTexture(entry, dx, part, materialCache, false);
    dx.DrawPrimitive(gfx::PrimitiveType::LineList, vertices, 4);
}

// Draws a rectangle that faces the camera, centred on the part's first corner.
void DrawBillboard(cLibraryEntry& entry, dxD3DApp& dx, cModelPart& part, int& materialCache,
                   StateValues& values, float length)
{
    const gfx::Vector3 centre = FlaggedCorner(part, 0, values, length);
    const gfx::Matrix view = dx.Device().GetTransform(gfx::TransformKind::View);
    // The first two columns of the view matrix are the camera's right and up directions. Scaled to
    // half the width and half the height, they span the rectangle.
    gfx::Vector3 right{view[0][0], view[1][0], view[2][0]};
    gfx::Vector3 up{view[0][1], view[1][1], view[2][1]};
    const auto scaled = [](gfx::Vector3 v, float size)
    {
        const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return n > 0.0f ? v * (size / n) : gfx::Vector3{0, 0, 0};
    };
    right = scaled(right, P(part, 1) / 2.0f);
    up = scaled(up, P(part, 2) / 2.0f);
    const auto vertex = [&](gfx::Vector3 p, float u, float v)
    { return dxVertex{p.x, p.y, p.z, 0, 0, -1, u, v}; };
    const dxVertex vertices[4] = {vertex(centre - right + up, 0, 0), vertex(centre + right + up, 1, 0),
                                  vertex(centre - right - up, 0, 1), vertex(centre + right - up, 1, 1)};
    BuildTextTexture(entry, dx, part, materialCache, false);
    dx.DrawPrimitive(gfx::PrimitiveType::TriangleStrip, vertices, 4);
}

// Finds the first vertex buffer part of the model, which all its triangle lists share.
const cModelPart* VertexSource(const cLibraryEntry& entry)
{
    for (const cModelPart* p = entry.GetParts().First(); p != nullptr; p = p->next)
        if (p->kind == cModelPart::VertexBuffer || p->kind == 66)
            return p;
    return nullptr;
}

void DrawTriangleList(cLibraryEntry& entry, dxD3DApp& dx, cModelPart& part, int& materialCache, float length)
{
    const cModelPart* source = VertexSource(entry);
    if (source == nullptr || part.triangleIndices.empty())
        return;
    const std::size_t count = source->bufferVertices.size();
    // Indices come from the model file: one beyond its vertices skips the
    // part.
    if (std::any_of(part.triangleIndices.begin(), part.triangleIndices.end(),
                    [count](std::uint16_t index) { return index >= count; }))
        return;
    // Rounded down to whole triangles: 11 indices draw 9.
    const int indexCount = static_cast<int>(part.triangleIndices.size() / 3 * 3);
    if (source->kind == cModelPart::VertexBuffer)
    {
        std::vector<dxVertex> vertices;
        for (const cBufferVertex& b : source->bufferVertices)
        {
            // Buffer vertices are already stored as across, up, along, so only the along value is
            // centred and nothing is swapped.
            const gfx::Vector3 at{b.position[0], b.position[1], b.position[2] - length / 2.0f};
            vertices.push_back({at.x, at.y, at.z, b.normal[0], b.normal[1], b.normal[2], b.u, b.v});
        }
        BuildTextTexture(entry, dx, part, materialCache, true);
        dx.DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, vertices.data(),
                                static_cast<int>(vertices.size()), part.triangleIndices.data(), indexCount);
        return;
    }
    // The other kind of buffer carries a colour per vertex and is drawn untextured and blended
    // over a black material.
    std::vector<dxColourVertex> vertices;
    for (const cBufferVertex& b : source->bufferVertices)
        vertices.push_back({b.position[0], b.position[1], b.position[2] - length / 2.0f, b.normal[0],
                            b.normal[1], b.normal[2], b.colour});
    dx.SetTexture("");
    gfx::Material black = D3DUtil_InitMaterial(0, 0, 0, 1);
    black.power = 1000;
    dx.SetMaterial(black);
    materialCache = -1;
    dx.SetRenderState(DX_ALPHABLENDENABLE, 1);
    dx.DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, vertices.data(),
                            static_cast<int>(vertices.size()), part.triangleIndices.data(), indexCount);
}

// Whether a single-sided panel faces away from the eye.
bool FacesAway(const cModelPart& part, float viewAngle)
{
    const float nx = part.normal[0];
    const float ny = part.normal[1];
    const float nz = part.normal[2];
    // A panel tilted upwards by more than about 18 degrees is always kept, because it can be seen
    // from above from either side.
    if (nz > std::sqrt(nx * nx + ny * ny) / 3.0f)
        return false;
    // The normal's heading is compared with the viewing direction and wrapped to at most half a
    // turn either way. Within 60 degrees the panel points away from the eye. Panels between 60 and
    // 90 degrees are still drawn, which leaves a margin because one viewing angle serves for the
    // whole model.
    double difference = std::atan2(nx, ny) - viewAngle;
    difference = std::remainder(difference, 2.0 * std::numbers::pi);
    return std::abs(difference) < 1.047197551;
}

// Draws a four-cornered panel or a lamp. The corners can follow the wire or the lateral offset
// through their flag bits.
void DrawStockPanel(cLibraryEntry& entry, dxD3DApp& dx, cModelPart& part, int& materialCache,
                    StateValues& values, float viewAngle, bool reversed, float length)
{
    const bool doubleSided = (part.faceFlags & cModelPart::DoubleSided) != 0;
    const bool lamp = part.kind == cModelPart::HeadLight || part.kind == cModelPart::TailLight;
    // Only the tail lights at the trailing end are shown: those facing forwards when the vehicle
    // is reversed, the others when it is not.
    if (part.kind == cModelPart::TailLight && (part.normal[1] > 0.0f) != reversed)
        return;
    if (!lamp && !doubleSided && FacesAway(part, viewAngle))
        return;

    static constexpr int Order[4] = {1, 2, 0, 3};
    float uv[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    if (part.flipped != 0)
    {
        const float flipped[4][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
        std::copy(&flipped[0][0], &flipped[0][0] + 8, &uv[0][0]);
    }
    const bool record = part.textureCoordinates != nullptr;
    if (record)
        for (int n = 0; n < 4; ++n)
        {
            // A record is stored by corner, so the strip position has to be translated before
            // reading: position 0 is corner index 1 and takes elements 2 and 3.
            uv[n][0] = (*part.textureCoordinates)[static_cast<std::size_t>(2 * Order[n])];
            uv[n][1] = (*part.textureCoordinates)[static_cast<std::size_t>(2 * Order[n] + 1)];
        }
    dxVertex vertices[6];
    for (int n = 0; n < 4; ++n)
    {
        const gfx::Vector3 at = FlaggedCorner(part, Order[n], values, length);
        vertices[n] = {at.x, at.y, at.z, part.normal[0], part.normal[2], part.normal[1], uv[n][0], uv[n][1]};
    }
    int count = 4;
    if (doubleSided)
    {
        // The repeated vertices continue the strip with two triangles of opposite winding, which
        // form the back.
        vertices[4] = vertices[0];
        vertices[4].u = 1;
        vertices[4].v = 1;
        vertices[5] = vertices[1];
        vertices[5].u = 1;
        vertices[5].v = 0;
        count = 6;
    }

    if (part.texture != 0 || record || part.material != 0)
    {
        BuildTextTexture(entry, dx, part, materialCache, record);
    }
    else if (dx.maskMode)
    {
        // A mask shows only the special materials; plain colours are black.
        dx.SetTexture("");
        dx.SetMaterial(D3DUtil_InitMaterial(0, 0, 0, 1));
        materialCache = -1;
    }
    else if (static_cast<int>(PartColourWord(part)) != materialCache)
    {
        dx.SetTexture("");
        materialCache = static_cast<int>(PartColourWord(part));
        gfx::Material material = D3DUtil_InitMaterial(part.colour[0] / 255.0f, part.colour[1] / 255.0f,
                                                      part.colour[2] / 255.0f, 1.0f);
        material.specular = {2 * part.gloss, 2 * part.gloss, 2 * part.gloss, 0};
        material.power = 200;
        dx.SetMaterial(material);
    }
    if (lamp)
    {
        // The glow is added to whatever material was just chosen, so this must come after that
        // choice. The cache is cleared to keep the next panel of the same colour from glowing too.
        gfx::Material lit = dx.GetMaterial();
        lit.emissive = {part.colour[0] / 255.0f, part.colour[1] / 255.0f, part.colour[2] / 255.0f, 1.0f};
        lit.power = 1000;
        dx.SetMaterial(lit);
        materialCache = -1;
    }
    dx.DrawPrimitive(gfx::PrimitiveType::TriangleStrip, vertices, count);
}

// The kinds that stand for another model. A new placing kind has to be listed here as well as in
// PlaceSubModel; otherwise RenderStock would draw it as a panel.
bool PlacesModel(int kind)
{
    switch (kind)
    {
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 14:
    case 15:
    case 19:
    case 20:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 35:
    case 51:
    case 52:
    case 53:
    case 54:
    case 65:
    case 68:
        return true;
    default:
        return false;
    }
}

} // namespace

void RenderStock(cLibraryEntry& entry, dxD3DApp& dx, int pass, cModelPart& part, int& materialCache,
                 cModelState& state, float viewAngle, bool reversed, float distance, float length)
{
    // The part's angle field serves as a viewing range. 200 hides the part beyond 200, -200 hides
    // it nearer than 200, and 0 sets no limit, so a detailed and a simple version can replace each
    // other.
    const float range = part.angle;
    if ((range > 0.0f && distance > range) || (range < 0.0f && distance < -range))
        return;
    const int kind = part.kind;
    // These kinds draw nothing by themselves; the vertex buffers are read by the triangle lists.
    if (kind == cModelPart::LinkFill || kind == cModelPart::Hotspot || kind == 55 || kind == 56 ||
        kind == cModelPart::VertexBuffer || kind == 66)
        return;
    // Placed models come before the test for glass, because they can hold both glass and solid
    // parts and so must be entered in every pass.
    if (PlacesModel(kind))
    {
        PlaceSubModel(entry, dx, pass, part, materialCache, state, viewAngle, reversed, distance, length);
        return;
    }
    // Pass 1 draws only glass and the other passes everything else, so a part is never drawn in
    // both.
    if ((pass == 1) != IsGlass(part))
        return;
    StateValues values(state);
    switch (kind)
    {
    case cModelPart::Strip:
        DrawStockStrip(entry, dx, part, materialCache, length);
        break;
    case cModelPart::Pipe:
        DrawLine(entry, dx, part, materialCache, values, length);
        break;
    case cModelPart::Billboard:
        DrawBillboard(entry, dx, part, materialCache, values, length);
        break;
    case cModelPart::TriangleList:
        DrawTriangleList(entry, dx, part, materialCache, length);
        break;
    default:
        DrawStockPanel(entry, dx, part, materialCache, values, viewAngle, reversed, length);
        break;
    }
}
