/*
 * Draws a signal type for the previews by walking its part list: strips and panels are turned into
 * vertices and drawn at once, while a component part looks up another type and draws that one the
 * same way at an added offset. The chain of lamp and arm groups follows the parts, with colour,
 * flash and angle worked out from the state word and then from the overrides. A set of the types
 * now being drawn stops types that contain each other from recursing for ever. Model points are
 * across, along, up; the second and third coordinates change places when a vertex is built.
 */
#include "editor/preview/SignalRenderer.h"

#include "common/TextureRegistry.h"
#include "editor/preview/DX.h"
#include "editor/preview/PartMaterials.h"
#include "library/SignalLamp.h"
#include "library/SignalList.h"
#include "platform/core/Clock.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace gfx = platform::gfx;

namespace
{

constexpr float SignalPi = 3.141f;

// An offset in model coordinates: z is the height here, although the vertices carry height in
// their second coordinate.
struct Offset
{
    float x = 0, y = 0, z = 0;
};

gfx::Material PlainWhiteMaterial()
{
    gfx::Material material = D3DUtil_InitMaterial(1, 1, 1, 1);
    material.power = 200;
    return material;
}

// The texture pairs of a panel in strip order (corner 2, 3, 1, 4).
constexpr int Order[4] = {1, 2, 0, 3};

// Gives the texture pairs for the four strip vertices, not for corners 1 to 4. The flipped table
// is a quarter turn and not a mirror image: each corner takes the pair that the next corner has in
// the plain table, so corner 1 goes from (0, 1) to (1, 1).
void PanelTexturePairs(const cModelPart& part, float uv[4][2])
{
    const float plain[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    const float flipped[4][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
    std::copy(&(part.flipped != 0 ? flipped : plain)[0][0], &(part.flipped != 0 ? flipped : plain)[0][0] + 8,
              &uv[0][0]);
}

// A texture coordinate record gives pair k to corner k, wherever the strip
// order puts that corner, as the stock preview and the layout's signals do.
void TakeRecordedPairs(const cModelPart& part, dxVertex* vertices)
{
    for (int n = 0; n < 4; ++n)
    {
        // The record is indexed by corner and the vertices by strip position. For n = 0 the corner
        // index is 1, so elements 2 and 3 are read. The record must hold at least eight values.
        vertices[n].u = (*part.textureCoordinates)[static_cast<std::size_t>(2 * Order[n])];
        vertices[n].v = (*part.textureCoordinates)[static_cast<std::size_t>(2 * Order[n] + 1)];
    }
}

using Visited = std::set<const cSignalType*>;

// Collects the strip's vertices from its child parts, then picks a texture: the part's own first,
// else the type's livery if at least one vertex brought its own texture pair, else the plain
// colour. Strips take only the offset; the turning sign is for panels.
void DrawStrip(const cSignalType& type, dxD3DApp& dx, const cModelPart& part, Offset at, int& materialCache)
{
    std::vector<dxVertex> vertices;
    bool textured = false;
    for (const cModelPart* v = part.stripVertices.First(); v != nullptr; v = v->next)
    {
        // Height goes into the second coordinate and the distance along into the third, and the
        // normal is swapped in the same way so that lighting matches the shape.
        dxVertex vertex{v->vertices[0] + at.x,
                        v->vertices[2] + at.z,
                        v->vertices[1] + at.y,
                        v->normal[0],
                        v->normal[2],
                        v->normal[1],
                        1.0f,
                        0.0f};
        // A value other than zero in slot 5 marks a vertex that has its own texture pair in slots
        // 3 and 4; the others keep (1, 0).
        if (v->vertices[5] != 0.0f)
        {
            vertex.u = v->vertices[3];
            vertex.v = v->vertices[4];
            textured = true;
        }
        vertices.push_back(vertex);
    }
    dx.SetTexture("");
    std::string texture;
    if (part.texture != 0)
        texture = TheTextureRegistry().GetName(part.texture);
    else if (textured && type.GetSkinTexture() != 0)
        texture = LiveryTextureName(type.GetSkinTexture(), false);
    if (!texture.empty())
    {
        SetTextureSearched(dx, texture, ModelFolderOf(type.GetFilePath()), false);
        dx.SetMaterial(PlainWhiteMaterial());
        // The white material has replaced the cached colour, so the next plain part must set its
        // own again.
        materialCache = -1;
    }
    else if (static_cast<int>(PartColourWord(part)) != materialCache)
    {
        materialCache = static_cast<int>(PartColourWord(part));
        gfx::Material material = D3DUtil_InitMaterial(part.colour[0] / 255.0f, part.colour[1] / 255.0f,
                                                      part.colour[2] / 255.0f, 1.0f);
        material.power = 200;
        dx.SetMaterial(material);
    }
    dx.DrawPrimitive(gfx::PrimitiveType::TriangleStrip, vertices.data(), static_cast<int>(vertices.size()));
}

// Builds a four-cornered panel as a triangle strip. A sign of -1 negates across and along in both
// position and normal, which is a half turn about the vertical axis: the height stays and the
// winding is kept, so the front face remains a front face.
void DrawPanel(const cSignalType& type, dxD3DApp& dx, const cModelPart& part, Offset at, float sign,
               int& materialCache)
{
    float uv[4][2];
    PanelTexturePairs(part, uv);
    dxVertex vertices[6];
    for (int n = 0; n < 4; ++n)
    {
        const float* p = part.Corner(Order[n]);
        vertices[n] = {at.x + sign * p[0], at.z + p[2],           at.y + sign * p[1], sign * part.normal[0],
                       part.normal[2],     sign * part.normal[1], uv[n][0],           uv[n][1]};
    }
    int count = 4;
    if ((part.faceFlags & cModelPart::DoubleSided) != 0)
    {
        // Repeating the first two vertices adds two more triangles to the strip. They cover the
        // same four corners but wind the other way, so the panel is also seen from behind without
        // a second draw call.
        vertices[4] = vertices[0];
        vertices[4].u = 1;
        vertices[4].v = 1;
        vertices[5] = vertices[1];
        vertices[5].u = 1;
        vertices[5].v = 0;
        count = 6;
    }
    if (part.material != 0)
    {
        ApplySpecialMaterial(dx, part);
        // The next plain panel sets its colour again, whatever it is.
        materialCache = -1;
    }
    if (part.texture != 0)
    {
        SetTextureSearched(dx, TheTextureRegistry().GetName(part.texture), ModelFolderOf(type.GetFilePath()),
                           false);
        dx.SetMaterial(PlainWhiteMaterial());
        materialCache = -1;
    }
    else if (part.textureCoordinates != nullptr)
    {
        const std::string name = LiveryTextureName(type.GetSkinTexture(), true);
        SetTextureSearched(dx, name, ModelFolderOf(type.GetFilePath()), false);
        // This replaces the pairs of the first four vertices, so it has to come after they are
        // built and before the draw.
        TakeRecordedPairs(part, vertices);
        dx.SetMaterial(PlainWhiteMaterial());
        materialCache = -1;
        if (name.ends_with(".tga"))
            SetAlphaStates(dx);
    }
    else if (part.material == 0)
    {
        // Reached only without a texture, a texture record or a special material, so a material
        // applied above is not overwritten by the plain colour.
        dx.SetTexture("");
        if (static_cast<int>(PartColourWord(part)) != materialCache)
        {
            materialCache = static_cast<int>(PartColourWord(part));
            gfx::Material material = D3DUtil_InitMaterial(part.colour[0] / 255.0f, part.colour[1] / 255.0f,
                                                          part.colour[2] / 255.0f, 1.0f);
            material.power = 200;
            dx.SetMaterial(material);
        }
    }
    dx.DrawPrimitive(gfx::PrimitiveType::TriangleStrip, vertices, count);
}

// What one group shows for the current state. A single state entry feeds both the colour and the
// angle, and the kind of the group decides which of them DrawGroup uses. hasState tells a lamp
// that is switched off from a group that has no states at all.
struct LampLook
{
    std::uint8_t red = 0, green = 0, blue = 0;
    int flash = 0;
    float angle = 0;
    bool hasState = false;
};

// Works out the look in two steps: the first state entry that fits the state word, then the
// overrides on top of it. If no entry fits, the colour stays black and the angle 0.
LampLook LookFor(const cSignalLamp& group, std::uint16_t stateWord, const LampOverrides& overrides)
{
    // The permissive bits are masked out for ordinary matching. A group with P states looks at
    // nothing but those bits while the top bit, this signal's On, is clear. The word 0x1100 thus
    // becomes 0x1000 for an ordinary group and 0x0100 for a group with P states.
    std::uint16_t effective = stateWord & 0xFEFE;
    if (group.HasPStates() && (stateWord & 0x8000) == 0)
        effective = stateWord & 0x0101;
    LampLook look;
    for (const cSignalLampState& entry : group.GetStates())
    {
        // This is a comparison by size, not a bit test, and the first hit wins, so the order of
        // the entries decides. With masks 0x8000, 0x1000 and 0 in that order, the word 0x1010
        // passes over the first and takes the second.
        if (entry.mask <= effective)
        {
            look.red = static_cast<std::uint8_t>(entry.value & 0xFF);
            look.green = entry.green;
            look.blue = entry.blue;
            look.flash = entry.flash;
            look.angle = static_cast<float>(entry.value);
            break;
        }
    }
    look.hasState = !group.GetStates().empty();
    // There is no early exit, so the last override for an id wins. Colour and angle share the low
    // bits: 0x0000FFD3 is an angle of -45 and at the same time green 255 with blue 211.
    for (const auto& [id, value] : overrides)
    {
        if (id != group.GetId())
            continue;
        look.blue = static_cast<std::uint8_t>(value & 0xFF);
        look.green = static_cast<std::uint8_t>(value >> 8 & 0xFF);
        look.red = static_cast<std::uint8_t>(value >> 16 & 0xFF);
        look.flash = static_cast<int>(value >> 24);
        look.angle = static_cast<float>(static_cast<std::int16_t>(value & 0xFFFF));
    }
    return look;
}

// Turns a model point about the group's pivot.
void TurnAboutPivot(const cSignalLamp& group, float angle, float& x, float& y, float& z)
{
    const auto& pivot = group.GetPivot();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The differences are taken before anything is written, because each turned coordinate needs
    // both of the old ones.
    const float dx = x - pivot[0];
    const float dy = y - pivot[1];
    const float dz = z - pivot[2];
    switch (group.GetAxis())
    {
    case 0:
        y = pivot[1] + dy * c + dz * s;
        z = pivot[2] + dz * c - dy * s;
        break;
    // Axis 1 turns in the across and along plane, about the vertical. At 90 degrees a point 1
    // across from the pivot ends up 1 along from it.
    case 1:
        x = pivot[0] + dx * c - dy * s;
        y = pivot[1] + dy * c + dx * s;
        break;
    default:
        x = pivot[0] + dx * c - dz * s;
        z = pivot[2] + dz * c + dx * s;
        break;
    }
}

// Draws the fills of one lamp or arm group. Arms are turned about their pivot and ignore flashing;
// lamps stay in place, glow in their colour and can be dark.
void DrawGroup(const cSignalLamp& group, int textureId, dxD3DApp& dx, std::uint16_t stateWord, Offset at,
               float armAngle, const LampOverrides& overrides)
{
    const LampLook look = LookFor(group, stateWord, overrides);
    const bool rotating = group.GetKind() == cSignalLamp::Arm;
    // A lamp whose state gives black is left out altogether. A group without states passes this
    // test and is drawn in its fills' own colours when there are no overrides.
    if (!rotating && look.hasState && look.red == 0 && look.green == 0 && look.blue == 0)
        return;
    const gfx::Colour lampColour{look.red / 255.0f, look.green / 255.0f, look.blue / 255.0f, 0.9f};
    // One override for some lamp is enough to switch every group to its look's colour, including
    // groups that the overrides don't name.
    const bool useOwnColour = overrides.empty();
    // An angle given by the caller is used with its own sign, while the state's angle is negated.
    // The exact comparison works because NoArmAngle is handed down unchanged.
    const float angle =
        armAngle != NoArmAngle ? armAngle * SignalPi / 180.0f : -look.angle * SignalPi / 180.0f;
    int materialCache = -1;
    for (const cModelPart* part = group.GetFills().First(); part != nullptr; part = part->next)
    {
        dx.SetTexture("");
        const gfx::Colour colour = useOwnColour
                                       ? gfx::Colour{part->colour[0] / 255.0f, part->colour[1] / 255.0f,
                                                     part->colour[2] / 255.0f, 0.9f}
                                       : lampColour;
        if (part->kind == cModelPart::Strip)
        {
            std::vector<dxVertex> vertices;
            for (const cModelPart* v = part->stripVertices.First(); v != nullptr; v = v->next)
                vertices.push_back({v->vertices[0] + at.x, v->vertices[2] + at.z, v->vertices[1] + at.y,
                                    v->normal[0], v->normal[2], v->normal[1], 1, 0});
            gfx::Material material = D3DUtil_InitMaterial(colour.r, colour.g, colour.b, 0.9f);
            material.power = 200;
            dx.SetMaterial(material);
            dx.DrawPrimitive(gfx::PrimitiveType::TriangleStrip, vertices.data(),
                             static_cast<int>(vertices.size()));
            continue;
        }
        float uv[4][2];
        PanelTexturePairs(*part, uv);
        float corners[4][3];
        for (int n = 0; n < 4; ++n)
            std::copy(part->Corner(n), part->Corner(n) + 3, corners[n]);
        if (rotating)
        {
            for (auto& corner : corners)
                TurnAboutPivot(group, angle, corner[0], corner[1], corner[2]);
            if (part->kind == cModelPart::Conductor)
            {
                // After the turn the lower edge is put straight below the upper one at the height
                // difference measured here. The two short sides therefore stay vertical however
                // far the arm has swung.
                const float drop = corners[1][2] - corners[2][2];
                std::copy(corners[1], corners[1] + 3, corners[2]);
                std::copy(corners[0], corners[0] + 3, corners[3]);
                corners[2][2] -= drop;
                corners[3][2] -= drop;
            }
        }
        dxVertex vertices[6];
        for (int n = 0; n < 4; ++n)
        {
            const float* p = corners[Order[n]];
            vertices[n] = {p[0] + at.x,     p[2] + at.z,     p[1] + at.y, part->normal[0],
                           part->normal[2], part->normal[1], uv[n][0],    uv[n][1]};
        }
        int count = 4;
        if ((part->faceFlags & cModelPart::DoubleSided) != 0)
        {
            vertices[4] = vertices[0];
            vertices[4].u = 0;
            // On an arm both extra vertices have u 0. With the plain pairs the other two back
            // vertices have u 0 as well, so the back shows just the texture's edge column.
            vertices[4].v = rotating ? 0.66f : 1.0f;
            vertices[5] = vertices[1];
            vertices[5].u = rotating ? 0.0f : 1.0f;
            vertices[5].v = rotating ? 0.33f : 0.0f;
            count = 6;
        }
        // The two modes alternate within each 1000 ticks: mode 1 is dark for 0 to 499 and mode 2
        // for 501 to 999, so neighbouring lamps with different modes take turns.
        const bool dark = (look.flash == 1 && platform::CurrentClock().TickCount() % 1000 < 500) ||
                          (look.flash == 2 && platform::CurrentClock().TickCount() % 1000 > 500);
        if (!rotating && dark)
        {
            // A dark lamp is still drawn, but with an all-zero material and with the texture that
            // was cleared at the top of the loop.
            dx.SetMaterial(D3DUtil_InitMaterial(0, 0, 0, 0));
        }
        else if (part->texture != 0)
        {
            SetTextureSearched(dx, TheTextureRegistry().GetName(part->texture), group.GetFolder(), false);
            dx.SetMaterial(PlainWhiteMaterial());
        }
        else if (rotating && part->textureCoordinates != nullptr && textureId != 0)
        {
            // Texture records are honoured for arms only; a lamp with a record falls through to
            // its colour.
            SetTextureSearched(dx, LiveryTextureName(textureId, true), group.GetFolder(), false);
            TakeRecordedPairs(*part, vertices);
            dx.SetMaterial(PlainWhiteMaterial());
        }
        else
        {
            // Packs the colour with red in the low byte: 255, 128, 0 gives 255 + 128 * 256 =
            // 33023.
            const int word = static_cast<int>(std::lround(colour.r * 255) | std::lround(colour.g * 255) << 8 |
                                              std::lround(colour.b * 255) << 16);
            if (rotating && word == materialCache)
            {
                // The colour material is still set.
            }
            else
            {
                gfx::Material material = D3DUtil_InitMaterial(colour.r, colour.g, colour.b, 0.9f);
                // The emissive part keeps a lamp at its full colour whatever the scene lighting
                // is; arms are lit like other parts.
                if (!rotating)
                    material.emissive = {colour.r, colour.g, colour.b, 1.0f};
                material.power = 200;
                dx.SetMaterial(material);
                materialCache = rotating ? word : -1;
            }
        }
        dx.DrawPrimitive(gfx::PrimitiveType::TriangleStrip, vertices, count);
    }
}

void DrawGroups(const cSignalLamp& first, int firstTexture, dxD3DApp& dx, std::uint16_t stateWord, Offset at,
                float armAngle, const LampOverrides& overrides)
{
    // The rest of the chain is drawn before each group; walked without
    // recursion, a long chain cannot exhaust the stack.
    std::vector<const cSignalLamp*> chain;
    // The chain must end in a null link, since the walk has no other stop.
    for (const cSignalLamp* group = &first; group != nullptr; group = group->GetNext())
        chain.push_back(group);
    for (auto group = chain.rbegin(); group != chain.rend(); ++group)
        DrawGroup(**group, *group == &first ? firstTexture : (*group)->GetSkinTexture(), dx, stateWord, at,
                  armAngle, overrides);
}

// Picks the livery for the first lamp group, which belongs to the type itself. A negative number
// on the group is kept; otherwise the type's own number is used without its sign, so 0 on the
// group and -12 on the type give 12. The type must have lamps, which the caller checks.
int FirstGroupTexture(const cSignalType& type)
{
    const cSignalLamp* lamps = type.GetLamps();
    return lamps->GetSkinTexture() >= 0 ? std::abs(type.GetSkinTexture()) : lamps->GetSkinTexture();
}

// Declared ahead because components and type parts call each other.
void DrawComponent(const cSignalType& container, dxD3DApp& dx, int pass, std::uint16_t stateWord,
                   const cModelPart& part, Offset offset, bool turned, const LampOverrides& overrides,
                   float armAngle, Visited& visited);

// Draws one type at an offset: its parts in list order, then its lamps. The part kinds 6 to 10 are
// passed over.
void DrawTypeParts(const cSignalType& type, dxD3DApp& dx, int pass, std::uint16_t stateWord, Offset at,
                   float sign, const LampOverrides& overrides, float armAngle, Visited& visited)
{
    int materialCache = -1;
    for (const cModelPart* part = type.GetParts().First(); part != nullptr; part = part->next)
    {
        if (part->kind == cModelPart::Component)
            DrawComponent(type, dx, pass, stateWord, *part, at, false, overrides, armAngle, visited);
        else if (part->kind >= 6 && part->kind <= 10)
            continue;
        else if (part->kind == cModelPart::Strip)
            DrawStrip(type, dx, *part, at, materialCache);
        else
            DrawPanel(type, dx, *part, at, sign, materialCache);
    }
    if (type.GetLamps() != nullptr)
        DrawGroups(*type.GetLamps(), FirstGroupTexture(type), dx, stateWord, at, armAngle, overrides);
}

void DrawComponent(const cSignalType&, dxD3DApp& dx, int pass, std::uint16_t stateWord,
                   const cModelPart& part, Offset offset, bool turned, const LampOverrides& overrides,
                   float armAngle, Visited& visited)
{
    std::string name = part.name;
    // The mark toggles the flag instead of setting it, so a "!" name inside a call that is already
    // turned comes out unturned.
    if (!name.empty() && name[0] == '!')
    {
        name.erase(0, 1);
        turned = !turned;
    }
    const cSignalType* type = SignalTypeList.FindByName(name);
    // Types that hold each other are drawn once.
    if (type == nullptr || !visited.insert(type).second)
        return;
    const Offset origin{part.vertices[0] + offset.x, part.vertices[1] + offset.y,
                        part.vertices[2] + offset.z};
    DrawTypeParts(*type, dx, pass, stateWord, origin, turned ? -1.0f : 1.0f, overrides, armAngle, visited);
    // Removed again once drawn, so the set holds only the types that enclose the current one, and
    // the same type can be placed several times side by side.
    visited.erase(type);
}

} // namespace

void RenderModel(const cSignalType& type, dxD3DApp& dx, int pass, std::uint16_t stateWord, float armAngle,
                 const LampOverrides& overrides)
{
    // The type itself goes in first, so a component that names it is not drawn.
    Visited visited{&type};
    DrawTypeParts(type, dx, pass, stateWord, {}, 1.0f, overrides, armAngle, visited);
}

void RenderComponent(const cSignalType& container, dxD3DApp& dx, int pass, std::uint16_t stateWord,
                     const cModelPart& part, float x, float y, float z, bool turned,
                     const LampOverrides& overrides, float armAngle)
{
    // The container counts as already being drawn, which makes a part that names its own container
    // draw nothing.
    Visited visited{&container};
    DrawComponent(container, dx, pass, stateWord, part, {x, y, z}, turned, overrides, armAngle, visited);
}

void RenderModelParts(const cSignalLamp& first, dxD3DApp& dx, int, std::uint16_t stateWord, float x, float y,
                      float z, float armAngle, const LampOverrides& overrides)
{
    // No owning type is at hand here, so the first group uses its own livery number.
    DrawGroups(first, first.GetSkinTexture(), dx, stateWord, {x, y, z}, armAngle, overrides);
}
