/*
 * Turns the lamps and arms of a signal type into renderable symbols and draws them for an aspect.
 * BuildSym makes a lamp's symbol on first use and keeps it, with coloured faces in the symbol
 * itself and a child for each texture. ApplySignalAspect draws a type's own lamps first and then,
 * recursively, the types it places as components, with one arm counter running through them all. A
 * symbol is shared by the signals that use its lamp, so position and rotation are set again before
 * each Render.
 */
#include "signalling/draw/SignalLampDrawing.h"

#include "common/ProgramFolder.h"
#include "common/ProgramLog.h"
#include "common/TextureRegistry.h"
#include "library/SignalLamp.h"
#include "library/SignalList.h"
#include "platform/core/Host.h"
#include "platform/gfx/VertexFormat.h"
#include "render/Device.h"
#include "render/RenderObject.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace
{

constexpr int LampTriangleList = 4;

namespace format = platform::gfx::vertex_format;
constexpr std::uint32_t ColouredFormat =
    format::Position | format::Normal | format::Diffuse | format::Specular;
constexpr std::uint32_t TexturedFormat = format::Position | format::Normal | (1u << format::TexCountShift);

// The members must keep the order and sizes that ColouredFormat announces, since vertices are
// written straight into the locked buffer: 12 bytes each for position and normal, then two colours
// of 4, 32 in all.
struct ColouredVertex
{
    float position[3];
    float normal[3];
    std::uint32_t diffuse;
    std::uint32_t specular;
};

struct TexturedVertex
{
    float position[3];
    float normal[3];
    float u;
    float v;
};

// Corners of the two triangles a polygon is drawn as.
constexpr int TriangleCorners[6] = {0, 2, 1, 2, 0, 3};
// Texture coordinates of a polygon that has none of its own.
constexpr float PlainCoordinates[8] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};

// A polygon with coordinates but no texture number counts as textured too; it takes the lamp's
// skin texture.
bool IsTextured(const cModelPart& polygon)
{
    return polygon.texture != 0 || polygon.textureCoordinates != nullptr;
}

// Model files have z up; the renderer's second axis is up.
void Place(float (&position)[3], const float* corner)
{
    // A corner at (1, 2, 3) is stored as (1, 3, 2). Exchanging two axes also reverses the sense in
    // which the corners run round the polygon.
    position[0] = corner[0];
    position[1] = corner[2];
    position[2] = corner[1];
}

// Answers 0 once a texture is set, else -1. A name without a dot gets an ending, "glow" becoming
// "glow.bmp", and the first folder that yields the texture wins: the registry's, the lamp's, then
// the program's.
int LoadLampTexture(xObject& child, const cSignalLamp& lamp, int textureId)
{
    std::string name = TheTextureRegistry().GetName(static_cast<std::uint16_t>(textureId));
    if (name.empty())
        return -1;
    if (name.find('.') == std::string::npos)
        name += ".bmp";
    const std::string folders[] = {TheTextureRegistry().GetPath(static_cast<std::uint16_t>(textureId)),
                                   lamp.GetFolder(), GetProgramFolder() + "\\textures"};
    for (const std::string& folder : folders)
    {
        if (!folder.empty() && child.SetTexture(folder + "\\" + name, name, 0))
            return 0;
    }
    return -1;
}

} // namespace

SignalLampSymbols::~SignalLampSymbols()
{
    Clear();
}

void SignalLampSymbols::Clear()
{
    for (auto& [lamp, symbol] : symbols_)
        delete symbol;
    symbols_.clear();
}

// Symbols are found by the lamp's address, so a lamp whose polygons change keeps its old symbol
// until that is released or Clear runs. Buffers need their size before they are filled, hence two
// passes over the polygons.
xObject* SignalLampSymbols::BuildSym(xDirectX* device, const cSignalLamp& lamp)
{
    if (auto known = symbols_.find(&lamp); known != symbols_.end())
    {
        if (!known->second->IsReleased())
            return known->second;
        delete known->second;
        symbols_.erase(known);
    }
    // Without a device a symbol made earlier is still answered, but no new one is built.
    if (!device)
        return nullptr;

    // First pass: how many vertices go to the symbol and to the child of
    // each texture.
    int plainVertices = 0;
    std::map<int, int> texturedVertices;
    for (const cModelPart* polygon = lamp.GetFills().First(); polygon; polygon = polygon->next)
    {
        if (polygon->kind != cModelPart::Fill)
            continue;
        // Each polygon becomes two triangles: three polygons of one texture count 18 vertices,
        // drawn as 6 triangles.
        if (IsTextured(*polygon))
            texturedVertices[polygon->texture != 0 ? int{polygon->texture}
                                                   : std::abs(lamp.GetSkinTexture())] += 6;
        else
            plainVertices += 6;
    }

    xObject* symbol = device->NewObject();
    symbol->SetFVF(ColouredFormat);
    symbol->SetVertexCount(0);
    // Entered before the buffers and textures are tried, so a lamp that fails beeps when it is
    // built and not again at each drawing.
    symbols_[&lamp] = symbol;
    if (plainVertices > 0 &&
        symbol->CreateVertexBuffer(plainVertices, sizeof(ColouredVertex), ColouredFormat) == 0)
        symbol->SetPrimitiveType(LampTriangleList)->SetPrimitiveCount(plainVertices / 3);
    std::map<int, xObject*> children;
    for (const auto& [texture, count] : texturedVertices)
    {
        xObject* child = symbol->AddChild();
        if (!child || child->CreateVertexBuffer(count, sizeof(TexturedVertex), TexturedFormat) != 0)
        {
            platform::CurrentHost().Beep();
            LogDiagnostic("Lamp BuildSym PS error");
            continue;
        }
        if (LoadLampTexture(*child, lamp, texture) != 0)
        {
            // Its polygons are left out rather than drawn untextured.
            platform::CurrentHost().Beep();
            LogDiagnostic("SignalLamp BuildSym texref error");
            // The child stays attached without buffers; as it is not entered in `children`, the
            // second pass skips its polygons.
            child->DropBuffers();
            continue;
        }
        child->SetPrimitiveType(LampTriangleList)->SetPrimitiveCount(count / 3);
        children[texture] = child;
    }

    // Second pass: the vertices.
    void* plainData = nullptr;
    auto* plain = plainVertices > 0 && symbol->LockBuffer(plainData, -1) == 0
                      ? static_cast<ColouredVertex*>(plainData)
                      : nullptr;
    std::map<int, TexturedVertex*> texturedData;
    for (const auto& [texture, child] : children)
    {
        void* data = nullptr;
        if (child->LockBuffer(data, -1) == 0)
            texturedData[texture] = static_cast<TexturedVertex*>(data);
    }
    // This pass must sort polygons by the same tests and the same texture choice as the first, or
    // it would write past the end of a buffer sized there.
    for (const cModelPart* polygon = lamp.GetFills().First(); polygon; polygon = polygon->next)
    {
        if (polygon->kind != cModelPart::Fill)
            continue;
        const float* coordinates =
            polygon->textureCoordinates ? polygon->textureCoordinates->data() : PlainCoordinates;
        if (IsTextured(*polygon))
        {
            const int texture =
                polygon->texture != 0 ? int{polygon->texture} : std::abs(lamp.GetSkinTexture());
            auto target = texturedData.find(texture);
            if (target == texturedData.end())
                continue;
            for (const int corner : TriangleCorners)
            {
                // Advances the pointer held in the map, so the next polygon of this texture
                // follows on.
                TexturedVertex& vertex = *target->second++;
                Place(vertex.position, polygon->Corner(corner));
                Place(vertex.normal, polygon->normal.data());
                vertex.u = coordinates[2 * corner];
                vertex.v = coordinates[2 * corner + 1];
            }
            continue;
        }
        if (!plain)
            continue;
        // A lamp's colour comes from the aspect when it is drawn.
        const std::uint32_t colour = lamp.GetKind() == cSignalLamp::Lamp
                                         ? 0xFF000000u
                                         : 0xFF000000u | std::uint32_t{polygon->colour[0]} << 16 |
                                               std::uint32_t{polygon->colour[1]} << 8 | polygon->colour[2];
        for (const int corner : TriangleCorners)
        {
            ColouredVertex& vertex = *plain++;
            Place(vertex.position, polygon->Corner(corner));
            Place(vertex.normal, polygon->normal.data());
            // A fill coloured 255, 128, 0 gets 0xFFFF8000.
            vertex.diffuse = colour;
            vertex.specular = 0;
        }
    }
    // `plain` has moved on with each vertex, so the pointer from the lock is the one tested.
    if (plainData)
        symbol->UnlockBuffer(-1);
    for (const auto& [texture, child] : children)
        child->UnlockBuffer(-1);
    return symbol;
}

void ApplySignalAspect(const cSignalLamp& first, SignalAspectDrawing& drawing)
{
    // The chain is drawn from its end; it may be long, so not recursively.
    std::vector<const cSignalLamp*> chain;
    for (const cSignalLamp* lamp = &first; lamp; lamp = lamp->GetNext())
        chain.push_back(lamp);
    static const LampOverrides none;
    for (auto at = chain.rbegin(); at != chain.rend(); ++at)
    {
        const cSignalLamp& lamp = **at;
        const LampAppearance shown =
            SelectLampAppearance(lamp, drawing.aspect, drawing.overrides ? *drawing.overrides : none);
        xObject* symbol = drawing.symbols ? drawing.symbols->BuildSym(drawing.device, lamp) : nullptr;
        if (!symbol)
            continue;
        const double c = std::cos(drawing.heading);
        const double s = std::sin(drawing.heading);
        if (lamp.GetKind() == cSignalLamp::Arm)
        {
            const auto& pivot = lamp.GetPivot();
            // Each arm drawn takes its angle with one call of Next, so the order of drawing
            // decides which place in the table belongs to which arm.
            const double angle = drawing.arms.Next(-shown.angle);
            // The pivot is turned with the signal: at heading pi/2 a pivot of (2, 0, 5) lies 5 up
            // and 2 back along z.
            symbol->SetPosition(drawing.x + c * pivot[0], drawing.height + pivot[2],
                                drawing.z - s * pivot[0]);
            symbol->SetRotation(0.0, drawing.heading, 0.0);
            switch (lamp.GetAxis())
            {
            case 1:
                // The tilt is cleared here and in the default case because the shared symbol would
                // otherwise keep the one from an earlier drawing.
                symbol->SetExtraRotation(0.0);
                symbol->SetRotation(0.0, drawing.heading + angle, 0.0);
                break;
            case 2:
                symbol->SetExtraRotation(angle);
                break;
            default:
                symbol->SetExtraRotation(0.0);
                break;
            }
            symbol->Render(-1, nullptr, nullptr, false, 0.0f);
            continue;
        }
        // Black from the aspect means the lamp is left out, while a lamp in the dark part of its
        // flash is still drawn, in black.
        if (shown.red == 0 && shown.green == 0 && shown.blue == 0)
            continue;
        const bool dark = IsLampDark(shown.flash, drawing.tickMilliseconds);
        symbol->SetColour(dark ? 0xFF000000u
                               : 0xFF000000u | std::uint32_t{shown.red} << 16 |
                                     std::uint32_t{shown.green} << 8 | shown.blue);
        symbol->SetPosition(drawing.x, drawing.height, drawing.z);
        symbol->SetRotation(0.0, drawing.heading, 0.0);
        symbol->Render(-1, nullptr, nullptr, false, 0.0f);
    }
}

namespace
{

// Types that place each other would otherwise be drawn for ever.
void ApplyTypeAspect(const cSignalType& type, SignalAspectDrawing& drawing,
                     std::set<const cSignalType*>& drawing_)
{
    // Holds the types on the way down to this one, not all those drawn: the erase at the end lets
    // a type be placed twice side by side.
    if (!drawing_.insert(&type).second)
        return;
    if (const cSignalLamp* lamps = type.GetLamps())
        ApplySignalAspect(*lamps, drawing);
    for (const cModelPart* part = type.GetParts().First(); part; part = part->next)
    {
        if (part->kind != cModelPart::Component)
            continue;
        const cSignalType* component = SignalTypeList.FindByName(part->name);
        if (!component)
            continue;
        const float* at = part->vertices.data();
        // A copy, so that each component is placed from its parent's position and not from the
        // component before it.
        SignalAspectDrawing placed = drawing;
        const double c = std::cos(drawing.heading);
        const double s = std::sin(drawing.heading);
        // At heading 0 an offset of (1, 2, 3) adds 1 to x, 2 to z and 3 to the height; at pi/2 it
        // adds 2 to x and takes 1 from z.
        placed.x = drawing.x + c * at[0] + s * at[1];
        placed.height = drawing.height + at[2];
        placed.z = drawing.z - s * at[0] + c * at[1];
        ApplyTypeAspect(*component, placed, drawing_);
        // The copy's count is brought back, so the next component's arms carry on from it instead
        // of sharing table places with this one's.
        drawing.arms.counter = placed.arms.counter;
    }
    drawing_.erase(&type);
}

} // namespace

void ApplySignalAspect(const cSignalType& type, SignalAspectDrawing& drawing)
{
    // Starts empty for each signal and is empty again on return, as each type takes itself out.
    std::set<const cSignalType*> drawn;
    ApplyTypeAspect(type, drawing, drawn);
}
