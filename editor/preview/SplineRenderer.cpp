/*
 * Bends a model along a Bezier curve. RenderSpline walks the model's parts: flat parts have their
 * first two corners swept along the curve as one triangle strip, while components are looked up in
 * the library and placed at even steps of the curve parameter. Texture and material are chosen per
 * part before its strip is built, because the repeat length and the edge coordinates go into the
 * vertices. Curve points are across, along, up, and are reordered when they reach the drawing
 * interface.
 */
#include "editor/preview/SplineRenderer.h"

#include "common/Bezier.h"
#include "common/TextureRegistry.h"
#include "editor/preview/DX.h"
#include "editor/preview/ModelPartRenderer.h"
#include "editor/preview/PartMaterials.h"
#include "library/LibraryIndex.h"
#include "library/ModelState.h"
#include "platform/core/Strings.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace gfx = platform::gfx;

namespace
{

// Evaluates a single coordinate of the curve, so callers ask once for each axis.
float Along(const SplinePoint& p0, const SplinePoint& p1, const SplinePoint& p2, const SplinePoint& p3,
            std::size_t axis, double t)
{
    return BezierPoint(t, p0[axis], p1[axis], p2[axis], p3[axis]);
}

// Places copies of one component along the curve, each turned to the curve's direction. Stock is
// searched before scenery, and a name found in neither draws nothing. A leading "!" is dropped
// from the name and has no other effect here.
void PlaceComponents(cLibraryEntry& entry, dxD3DApp& dx, int pass, const cModelPart& part,
                     const SplinePoint& p0, const SplinePoint& p1, const SplinePoint& p2,
                     const SplinePoint& p3, cModelState& state)
{
    const std::string name = !part.name.empty() && part.name[0] == '!' ? part.name.substr(1) : part.name;
    cLibraryEntry* model = StockIndex.FindModel(name);
    if (model == nullptr)
        model = SceneryIndex.FindModel(name);
    if (model == nullptr)
        return;
    if (!model->IsLoaded())
        model->LoadModelFile(true);
    // A model with a positive livery number keeps it; otherwise it takes over the number of the
    // spline's model.
    if (model->skinTexture <= 0)
        model->skinTexture = entry.skinTexture;

    // The part's along value is the spacing, not a position. The number of copies comes from the
    // straight distance between the ends, not the length of the curve: 100 with a spacing of 30
    // gives 3 copies, at t = 0, 1/3 and 2/3. No copy stands at p3.
    const float spacing = part.vertices[1];
    const float span = std::hypot(p3[0] - p0[0], p3[1] - p0[1]);
    // A spacing of nothing (or less) places one copy, not endless ones.
    const int copies = spacing > 0.0f ? std::max(1, static_cast<int>(std::lround(span / spacing))) : 1;
    const gfx::Matrix saved = dx.GetTransform();
    // The heading in which the camera looks. Subtracting a copy's own turn expresses it in that
    // copy's coordinates, which is what RenderParts is given.
    const float lookAngle = std::atan2(dx.lookAtPos.x - dx.cameraPos.x, dx.lookAtPos.z - dx.cameraPos.z);
    for (int n = 0; n < copies; ++n)
    {
        const double t = static_cast<double>(n) / copies;
        float tx = BezierTangent(t, p0[0], p1[0], p2[0], p3[0]);
        float ty = BezierTangent(t, p0[1], p1[1], p2[1], p3[1]);
        const float length = std::hypot(tx, ty);
        // The tangent vanishes where control points coincide, for example at t = 0 when p0 equals
        // p1. The copy then faces straight along instead of being divided by zero.
        if (length > 0.0f)
        {
            tx /= length;
            ty /= length;
        }
        else
        {
            tx = 0.0f;
            ty = 1.0f;
        }
        const float x = Along(p0, p1, p2, p3, 0, t) + part.vertices[0] * -ty;
        const float y = Along(p0, p1, p2, p3, 1, t) + part.vertices[0] * tx;
        const float z = Along(p0, p1, p2, p3, 2, t);
        // Turns the heading into a rotation about the vertical. A tangent of (0, 1) gives
        // atan2(-1, 0) + pi/2 = 0, so a model on a curve running straight along is not turned.
        const float a = std::atan2(-ty, tx) + std::numbers::pi_v<float> / 2.0f;
        // The copy is turned about its own origin first, then moved to the curve, then put through
        // the caller's transform. Moving first would swing it round the curve's origin.
        dx.SetTransform(gfx::Multiply(gfx::Multiply(gfx::RotationY(a), gfx::Translation(x, z, y)), saved));
        RenderParts(*model, dx, pass, state, lookAngle - a, false, 0.0f);
    }
    // The parts after this one are drawn in the caller's transform again.
    dx.SetTransform(saved);
}

// Texture and material of a cross-section; the texture's repeat length and
// the u of its two edges.
struct Appearance
{
    float repeat = 1.0f;
    float u1 = 0.0f;
    float u2 = 1.0f;
    float scroll = 0.0f;
};

// Sets the texture and material for one part and returns the numbers that Extrude needs. The order
// of choice is the part's own texture, the livery through a texture record, a special material,
// then the plain colour. The part is not const because a scrolling record is changed here.
Appearance Dress(cLibraryEntry& entry, dxD3DApp& dx, cModelPart& part)
{
    Appearance look;
    const auto textured = [&](const std::string& stored)
    {
        // The name is lowered before it is split, so the ".tga" test further down works for any
        // spelling of the extension.
        const SplineTexture texture = ReadSplineTexture(platform::ToLower(stored));
        look.repeat = texture.repeat;
        SetTextureSearched(dx, texture.name, ModelFolderOf(entry.GetPath()), true);
        gfx::Material white = D3DUtil_InitMaterial(1, 1, 1, 1);
        white.power = 200;
        dx.SetMaterial(white);
        return texture.name;
    };
    if (part.texture != 0)
    {
        textured(TheTextureRegistry().GetName(part.texture));
    }
    else if (part.textureCoordinates != nullptr)
    {
        const std::string name = textured(LiveryTextureName(entry.skinTexture, true));
        auto& record = *part.textureCoordinates;
        // In a spline the record holds the u of the two edges, not corner pairs. Element 3 is the
        // scroll speed in hundredths per draw and element 4 the running total, so at least five
        // values are needed.
        look.u1 = record[0];
        look.u2 = record[1];
        // Each frame drawn moves a scrolling texture on.
        record[4] += record[3] / 100.0f;
        look.scroll = record[4];
        if (name.ends_with(".tga"))
            SetAlphaStates(dx);
    }
    else if (part.material != 0)
    {
        ApplySpecialMaterial(dx, part);
    }
    else
    {
        dx.SetTexture("");
        gfx::Material material = D3DUtil_InitMaterial(part.colour[0] / 255.0f, part.colour[1] / 255.0f,
                                                      part.colour[2] / 255.0f, 1.0f);
        material.power = 200;
        dx.SetMaterial(material);
    }
    return look;
}

// Sweeps the line between the part's first two corners along the curve. Each call of the pair
// helper appends one vertex per edge, and the two rows of vertices together make the strip.
void Extrude(cLibraryEntry& entry, dxD3DApp& dx, cModelPart& part, const SplinePoint& p0,
             const SplinePoint& p1, const SplinePoint& p2, const SplinePoint& p3, int segments)
{
    const Appearance look = Dress(entry, dx, part);
    const float* edge1 = part.Corner(0);
    const float* edge2 = part.Corner(1);
    const float deltaX = edge1[0] - edge2[0];
    const float deltaY = edge1[1] - edge2[1];
    const float deltaH = edge1[2] - edge2[2];

    std::vector<dxVertex> vertices;
    vertices.reserve(static_cast<std::size_t>(segments + 10) * 2);
    // The first pair has no step behind it, so it takes the curve's direction at the start, from
    // p0 to p1; the last pair likewise uses p2 to p3.
    float dx0 = p1[0] - p0[0];
    float dy0 = p1[1] - p0[1];
    float direction[2] = {dx0, dy0};
    const auto pair = [&](const SplinePoint& at, float dxStep, float dyStep, float v)
    {
        // A step of no length keeps the direction before it.
        if (const float length = std::hypot(dxStep, dyStep); length > 0.0f)
        {
            direction[0] = dxStep / length;
            direction[1] = dyStep / length;
        }
        else if (std::hypot(direction[0], direction[1]) == 0.0f)
        {
            direction[0] = 0.0f;
            direction[1] = 1.0f;
        }
        else
        {
            const float previous = std::hypot(direction[0], direction[1]);
            direction[0] /= previous;
            direction[1] /= previous;
        }
        const float ddx = direction[0];
        const float ddy = direction[1];
        float normal[3] = {-ddy * deltaY, ddx * deltaY, ddy * deltaX - ddx * deltaH};
        // A normal of no length is left at zero, since dividing would give invalid numbers.
        if (const float n = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            n > 0.0f)
            for (float& c : normal)
                c /= n;
        for (const auto& [edge, u] : {std::pair{edge1, look.u1}, std::pair{edge2, look.u2}})
        {
            // The side vector is the direction turned a quarter, (-ddy, ddx). The edge's across
            // value is measured along it, which keeps the section square to the curve in plan; its
            // height is simply added.
            const float x = at[0] - ddy * edge[0];
            const float y = at[1] + ddx * edge[0];
            const float h = at[2] + edge[2];
            vertices.push_back({x, h, y, normal[0], normal[2], normal[1], u, v + look.scroll});
        }
    };

    SplinePoint previous = p0;
    float v = 0.0f;
    for (int step = 0; step < segments; ++step)
    {
        const double t = static_cast<double>(step) / segments;
        const SplinePoint q = {Along(p0, p1, p2, p3, 0, t), Along(p0, p1, p2, p3, 1, t),
                               Along(p0, p1, p2, p3, 2, t)};
        if (step == 0)
            pair(previous, dx0, dy0, v);
        else
            pair(previous, q[0] - previous[0], q[1] - previous[1], v);
        // v grows with the distance covered, including height, so the texture keeps its scale on
        // long and short steps alike: a step of 20 with a repeat of 5 adds 4.
        v += std::hypot(q[0] - previous[0], q[1] - previous[1], q[2] - previous[2]) / look.repeat;
        previous = q;
    }
    v += std::hypot(p3[0] - previous[0], p3[1] - previous[1], p3[2] - previous[2]) / look.repeat;
    pair(p3, p3[0] - p2[0], p3[1] - p2[1], v);
    if (vertices.size() >= 4)
        dx.DrawPrimitive(gfx::PrimitiveType::TriangleStrip, vertices.data(),
                         static_cast<int>(vertices.size()));
}

} // namespace

// Splits a stored name at its first slash. "5/a.bmp" gives 5 and "a.bmp", and "-4/a.bmp" gives 4.
// "x/a.bmp" also loses its prefix but keeps the repeat of 1. A name without a slash, or one that
// starts with it, is returned whole.
SplineTexture ReadSplineTexture(const std::string& name)
{
    SplineTexture texture{1.0f, name};
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos || slash == 0)
        return texture;
    texture.name = name.substr(slash + 1);
    char* end = nullptr;
    const float repeat = std::strtof(name.c_str(), &end);
    // A repeat of nothing would stretch the texture without end.
    if (end == name.c_str() + slash && repeat != 0.0f && std::isfinite(repeat))
        texture.repeat = std::abs(repeat);
    return texture;
}

void RenderSpline(cLibraryEntry& entry, dxD3DApp& dx, int pass, const SplinePoint& p0, const SplinePoint& p1,
                  const SplinePoint& p2, const SplinePoint& p3, int segments, cModelState& state)
{
    if (!entry.IsLoaded())
        entry.LoadModelFile(true);
    // The step count is a divisor in Extrude and must be at least 1.
    segments = std::max(segments, 1);
    for (cModelPart* part = entry.GetParts().First(); part != nullptr; part = part->next)
    {
        switch (part->kind)
        {
        case cModelPart::Component:
        case cModelPart::Tilt:
            PlaceComponents(entry, dx, pass, *part, p0, p1, p2, p3, state);
            break;
        case cModelPart::Fill:
        case cModelPart::Rail:
        case cModelPart::Conductor:
        case cModelPart::Sleeper:
            Extrude(entry, dx, *part, p0, p1, p2, p3, segments);
            break;
        default:
            break;
        }
    }
}
