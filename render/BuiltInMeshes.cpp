/*
 * Builds the small meshes the device draws without a model file: the arrow markers, the crossed
 * squares of a puff and a flat screen rectangle. The table functions work out the corners, Fill
 * copies them into an object's vertex buffer, and the draw methods place and render the object.
 * Each object is made when first needed and kept in a member of the device, where null means "not
 * built yet". DeleteBuiltInObjects sets the members back to null, so a later draw builds them
 * again.
 */
#include "render/Device.h"

#include "platform/gfx/VertexFormat.h"
#include "render/LitVertices.h"
#include "render/RenderObject.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace gfx = platform::gfx;
namespace vf = gfx::vertex_format;

namespace
{

constexpr int TriangleList = static_cast<int>(gfx::PrimitiveType::TriangleList);
constexpr int TriangleStrip = static_cast<int>(gfx::PrimitiveType::TriangleStrip);

// The corners are already in screen pixels, so no world or view matrix applies to them.
constexpr std::uint32_t ScreenFormat = vf::TransformedPosition | vf::Diffuse;

struct ScreenVertex
{
    float x, y, z, reciprocalW;
    std::uint32_t diffuse;
};
// The buffer's stride is this size: four floats and one 32-bit colour, 16 + 4 bytes. Padding would
// shift every corner after the first.
static_assert(sizeof(ScreenVertex) == 20);

// An arrow corner at full size; BuildMarkerObjects scales it and picks the colour for each marker.
struct ArrowVertex
{
    gfx::Vector3 position;
    gfx::Vector3 normal;
    std::uint32_t colour;
};

// Packs alpha, red, green and blue from the top byte down, with alpha full. Each channel must lie
// in 0 to 255, since a larger one would carry into its neighbour. Opaque(200, 0, 0) gives
// 0xFFC80000.
std::uint32_t Opaque(int red, int green, int blue)
{
    return 0xFF000000u + static_cast<std::uint32_t>(red) * 0x10000u + static_cast<std::uint32_t>(green) * 0x100u +
           static_cast<std::uint32_t>(blue);
}

// Front faces turn clockwise as seen from outside: a triangle whose corners
// run the other way about its normal is turned round.
template <typename Vertex, typename Make>
void AddTriangle(std::vector<Vertex>& out, const gfx::Vector3& normal, gfx::Vector3 a, gfx::Vector3 b,
                 gfx::Vector3 c, const Make& make)
{
    const gfx::Vector3 ab = b - a;
    const gfx::Vector3 ac = c - a;
    const gfx::Vector3 cross(ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x);
    // The cross product of the two edges shows which way the corners run. For the arrow's top, tip
    // (0, 0, 3), right (2, 0, 0) and left (-2, 0, 0) give cross.y = 12, which agrees with the
    // upward normal, so the order stays. The same corners underneath give -12 against the downward
    // normal, and b and c change places.
    if (cross.x * normal.x + cross.y * normal.y + cross.z * normal.z < 0.0f)
        std::swap(b, c);
    out.push_back(make(a));
    out.push_back(make(b));
    out.push_back(make(c));
}

// A flat arrow 0.5 thick pointing along +z: a head from z = 0 to 3 and a
// shaft 1 wide from z = 0.5 back to -5. Tops and bottoms bright red, sides
// darker.
std::vector<ArrowVertex> ArrowTable()
{
    const int faceRed = 255;
    const int sideRed = 200;
    std::vector<ArrowVertex> table;
    const auto face = [&](gfx::Vector3 normal, int red, gfx::Vector3 a, gfx::Vector3 b, gfx::Vector3 c)
    {
        AddTriangle(table, normal, a, b, c,
                    [&](const gfx::Vector3& p) { return ArrowVertex{p, normal, Opaque(red, 0, 0)}; });
    };
    // Splits the four corners along the diagonal from a to c, so they must follow the outline in
    // turn. Either direction will do, because AddTriangle settles the winding.
    const auto quad = [&](gfx::Vector3 normal, int red, gfx::Vector3 a, gfx::Vector3 b, gfx::Vector3 c,
                          gfx::Vector3 d)
    {
        face(normal, red, a, b, c);
        face(normal, red, a, c, d);
    };
    // The arrow hangs below its own origin, which is why DrawMarker lifts it: at full size the
    // lift of 0.5 puts the underside at the given height.
    const float top = 0.0f;
    const float bottom = -0.5f;
    const gfx::Vector3 up(0, 1, 0);
    const gfx::Vector3 down(0, -1, 0);

    // Head.
    const gfx::Vector3 tip(0, 0, 3);
    const gfx::Vector3 right(2, 0, 0);
    const gfx::Vector3 left(-2, 0, 0);
    const auto at = [](gfx::Vector3 p, float y) { return gfx::Vector3(p.x, y, p.z); };
    face(up, faceRed, at(tip, top), at(right, top), at(left, top));
    face(down, faceRed, at(tip, bottom), at(right, bottom), at(left, bottom));
    const auto side = [&](gfx::Vector3 from, gfx::Vector3 to)
    {
        // At right angles to the edge in the horizontal plane, but possibly pointing inwards. From
        // tip to right it is (-3, 0, -2) before scaling; the test against the middle gives a
        // negative result and turns it to (3, 0, 2).
        gfx::Vector3 normal(to.z - from.z, 0, from.x - to.x);
        const float length = std::sqrt(normal.x * normal.x + normal.z * normal.z);
        normal /= length;
        // Outwards: away from the head's middle.
        const gfx::Vector3 middle(0, 0, 1);
        if ((from.x - middle.x) * normal.x + (from.z - middle.z) * normal.z < 0.0f)
            normal = -normal;
        quad(normal, sideRed, at(from, top), at(to, top), at(to, bottom), at(from, bottom));
    };
    side(tip, right);
    side(right, left);
    side(left, tip);

    // Shaft; its front end lies inside the head.
    const float front = 0.5f;
    const float back = -5.0f;
    const float half = 0.5f;
    // Five quads and no front one, since the head hides that end. With the head's 8 triangles the
    // table holds 18, or 54 vertices.
    quad(up, faceRed, {-half, top, front}, {half, top, front}, {half, top, back}, {-half, top, back});
    quad(down, faceRed, {-half, bottom, front}, {half, bottom, front}, {half, bottom, back}, {-half, bottom, back});
    quad({1, 0, 0}, sideRed, {half, top, front}, {half, top, back}, {half, bottom, back}, {half, bottom, front});
    quad({-1, 0, 0}, sideRed, {-half, top, front}, {-half, top, back}, {-half, bottom, back},
         {-half, bottom, front});
    quad({0, 0, -1}, sideRed, {-half, top, back}, {half, top, back}, {half, bottom, back}, {-half, bottom, back});
    return table;
}

// Three 2 x 2 squares through the origin, across each other, textured
// corner to corner. The upright ones are seen from both sides.
std::vector<LitTexturedVertex> PuffTable()
{
    std::vector<LitTexturedVertex> table;
    const auto square = [&](gfx::Vector3 normal, gfx::Vector3 across, gfx::Vector3 along)
    {
        // The corners run round the square, and `us` and `vs` follow the same order. v is 1 on the
        // -along side, so the picture's top points along +along.
        const gfx::Vector3 corners[4] = {-across - along, across - along, across + along, -across + along};
        const float us[4] = {0, 1, 1, 0};
        const float vs[4] = {1, 1, 0, 0};
        const auto make = [&](const gfx::Vector3& p)
        {
            // Texture coordinates are found by position because AddTriangle may swap two corners,
            // so their order of arrival says nothing. Exact comparison works here: the points are
            // unchanged copies of the corners.
            for (int i = 0; i < 4; ++i)
            {
                if (p == corners[i])
                    return LitTexturedVertex{p, normal, us[i], vs[i]};
            }
            return LitTexturedVertex{p, normal, 0, 0};
        };
        AddTriangle(table, normal, corners[0], corners[1], corners[2], make);
        AddTriangle(table, normal, corners[0], corners[2], corners[3], make);
    };
    const gfx::Vector3 x(1, 0, 0);
    const gfx::Vector3 y(0, 1, 0);
    const gfx::Vector3 z(0, 0, 1);
    square(-z, x, y);
    square(z, x, y);
    square(x, z, y);
    square(-x, z, y);
    // The level square faces upwards only. The five squares make 10 triangles, 30 vertices.
    square(y, x, z);
    return table;
}

// Copies the vertices byte for byte, so the object's buffer must already exist, hold at least this
// many and have the same layout. On a failed lock nothing is copied and the result is false.
template <typename Vertex>
bool Fill(xObject& object, const std::vector<Vertex>& vertices)
{
    void* data = nullptr;
    if (object.LockBuffer(data, -1) != 0 || data == nullptr)
        return false;
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
    object.UnlockBuffer(-1);
    return true;
}

} // namespace

void xDirectX::DeleteBuiltInObjects()
{
    // The list holds the members' addresses, so the null is written to the members themselves and
    // no draw method meets a deleted object.
    for (xObject** object : {&markerArrow_, &smallWhiteMarker_, &smallGreenMarker_, &puffMesh_, &screenRect_})
    {
        delete *object;
        *object = nullptr;
    }
}

// Gives 0 when all the markers exist, and -1 without a device or when one could not be made.
// Finished markers are left alone, so callers can ask before every use, and a failed one is tried
// again next time.
int xDirectX::BuildMarkerObjects()
{
    if (!device_)
        return -1;
    const std::vector<ArrowVertex> table = ArrowTable();
    const auto build = [&](xObject*& member, float scale, bool tableColours, std::uint32_t colour)
    {
        if (member != nullptr)
            return true;
        std::vector<LitColouredVertex> vertices;
        for (const ArrowVertex& v : table)
        {
            const std::uint32_t c = tableColours ? v.colour : colour;
            vertices.push_back({v.position * scale, v.normal, c, c});
        }
        member = NewObject();
        if (member->CreateVertexBuffer(static_cast<int>(vertices.size()), sizeof(LitColouredVertex),
                                       LitColouredFormat) != 0 ||
            !Fill(*member, vertices))
        {
            // A half-made object must not stay in the member, or the next call would take it for
            // finished.
            delete member;
            member = nullptr;
            return false;
        }
        member->SetPrimitiveType(TriangleList)->SetPrimitiveCount(static_cast<int>(vertices.size()) / 3);
        return true;
    };
    // `&` rather than `&&` lets each build run even when an earlier one fails. The two small
    // markers carry an alpha of 0xC8, 200 of 255.
    const bool made = build(markerArrow_, 1.0f, true, 0) & build(smallWhiteMarker_, 0.75f, false, 0xC8FFFFFF) &
                      build(smallGreenMarker_, 0.75f, false, 0xC800FF00);
    return made ? 0 : -1;
}

// The device keeps ownership, and the pointer is good only until DeleteBuiltInObjects. It is null
// when the marker could not be built.
xObject* xDirectX::GetMarkerObject(bool full)
{
    BuildMarkerObjects();
    return full ? markerArrow_ : smallGreenMarker_;
}

// Gives 0 even when there is no marker to draw; the draw is then just skipped.
int xDirectX::DrawMarker(double x, double y, double z, double heading, bool small)
{
    BuildMarkerObjects();
    xObject* marker = small ? smallWhiteMarker_ : markerArrow_;
    if (marker != nullptr)
    {
        marker->SetPosition(x, y + (small ? 0.3 : 0.5), z)->SetRotation(0.0, heading, 0.0);
        marker->Render(-1, nullptr, nullptr, false, 0.0f);
    }
    return 0;
}

int xDirectX::DrawPuff(double x, double y, double z, double scale, int texture)
{
    if (!device_)
        return -1;
    if (puffMesh_ == nullptr)
    {
        const std::vector<LitTexturedVertex> table = PuffTable();
        puffMesh_ = NewObject();
        if (puffMesh_->CreateVertexBuffer(static_cast<int>(table.size()), sizeof(LitTexturedVertex),
                                          LitTexturedFormat) != 0 ||
            !Fill(*puffMesh_, table))
        {
            delete puffMesh_;
            puffMesh_ = nullptr;
            return -1;
        }
        puffMesh_->SetTextureIndex(texture, 0);
        puffMesh_->SetPrimitiveType(TriangleList)->SetPrimitiveCount(static_cast<int>(table.size()) / 3);
    }
    // The lift of 0.5 does not grow with the scale. At scale 0.5 the squares reach 0.5 from their
    // middle, so the puff just stands on y.
    puffMesh_->SetPosition(x, y + 0.5, z);
    puffMesh_->SetScale(scale);
    puffMesh_->Render(-1, nullptr, nullptr, false, 0.0f);
    return 0;
}

// One four-corner object serves every rectangle: the buffer is made once and refilled on each call
// with the new corners and colour. Gives -1, drawing nothing, without a device or when the buffer
// cannot be made or filled.
int xDirectX::DrawScreenRect(int left, int top, int right, int bottom, std::uint32_t colour)
{
    if (!device_)
        return -1;
    if (screenRect_ == nullptr)
    {
        screenRect_ = NewObject();
        if (screenRect_->CreateVertexBuffer(4, sizeof(ScreenVertex), ScreenFormat) != 0)
        {
            delete screenRect_;
            screenRect_ = nullptr;
            return -1;
        }
        screenRect_->SetPrimitiveType(TriangleStrip)->SetPrimitiveCount(2);
    }
    const auto l = static_cast<float>(left);
    const auto t = static_cast<float>(top);
    const auto r = static_cast<float>(right);
    const auto b = static_cast<float>(bottom);
    // Strip order, a zigzag rather than a way round: the first three corners make one triangle and
    // the last three the other.
    const std::vector<ScreenVertex> corners = {
        {l, t, 0.0f, 1.0f, colour}, {r, t, 0.0f, 1.0f, colour}, {l, b, 0.5f, 1.0f, colour}, {r, b, 0.5f, 1.0f, colour}};
    if (!Fill(*screenRect_, corners))
        return -1;
    screenRect_->RenderUntransformed(-1, nullptr, nullptr, false, 0.0f);
    return 0;
}
