/*
 * Turns trees into textured triangles, either as near billboards facing the camera or as crossed
 * quads that need no camera position. Near trees are queued during a frame, and Render then writes
 * them into one vertex buffer, draws them in a single call and empties the queue. The image
 * helpers pick each tree's rectangle in the atlas from its kind, and both emitters write the same
 * eight-float vertices into memory supplied by the caller.
 */
#include "render/TreeBillboards.h"

#include "common/ProgramFolder.h"
#include "render/Device.h"
#include "render/RenderObject.h"
#include "render/TrackView.h"
#include "terrain/TreeItem.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace
{

constexpr int TrianglesPerTree = 4;
constexpr int TriangleList = 4;
// The atlas, 786 x 2560 pixels: ten rows of 256 pixels, each with the near
// image at the left of its half, the far image beside it and the crown seen
// from above in the middle, 192 pixels down the row. Kinds from 10 on use
// the right half and start again at the top.
constexpr int AtlasRows = 10;
constexpr float AtlasWidth = 786.0f;
constexpr float AtlasHeight = 2560.0f;
constexpr float RowPixels = 256.0f;
constexpr float SmallImageTop = 192.0f;
constexpr float NearImageWidth = 0.32569975f;
constexpr float NearImageHeight = 0.1f;
constexpr float FarImageLeft = 0.3333f;
constexpr float FarImagePixels = 32.0f;
constexpr float CrownImageLeft = 0.41666f;
constexpr float CrownImageWidth = 0.08142494f;
constexpr float CrownImageHeight = 0.025f;
constexpr float RightHalf = 0.5f;

struct ImageRange
{
    float uLeft;
    float uRight;
    float vTop;
    float vBottom;
};

// Neighbouring trees show mirrored images.
ImageRange Mirrored(ImageRange image, float x)
{
    // The position in tenths decides, so a tree shows the same image in every frame. An x of 12.34
    // gives 123, which is odd and mirrored; 12.45 gives 124 and is not. Comparing with 0 also
    // catches negative positions, where the remainder is -1.
    if (static_cast<long long>(std::trunc(x * 10.0f)) % 2 != 0)
        std::swap(image.uLeft, image.uRight);
    return image;
}

float HalfOffset(std::uint8_t kind)
{
    return kind >= AtlasRows ? RightHalf : 0.0f;
}

float SmallImageTopOf(std::uint8_t kind)
{
    // Kind 13 lies in row 3, so its small images start at (256 * 3 + 192) / 2560 = 0.375 of the
    // atlas height.
    return (RowPixels * static_cast<float>(kind % AtlasRows) + SmallImageTop) / AtlasHeight;
}

ImageRange NearImage(const TreeBillboards::Tree& tree)
{
    const float left = HalfOffset(tree.kind);
    const float top = static_cast<float>(tree.kind % AtlasRows) / AtlasRows;
    return Mirrored({left, left + NearImageWidth, top, top + NearImageHeight}, tree.x);
}

ImageRange CrownImage(const TreeBillboards::Tree& tree)
{
    const float top = SmallImageTopOf(tree.kind);
    return Mirrored({CrownImageLeft, CrownImageLeft + CrownImageWidth, top, top + CrownImageHeight}, tree.x);
}

ImageRange FarImage(const TreeBillboards::Tree& tree)
{
    const float left = FarImageLeft + HalfOffset(tree.kind);
    const float top = SmallImageTopOf(tree.kind);
    return Mirrored({left, left + FarImagePixels / AtlasWidth, top, top + FarImagePixels / AtlasHeight}, tree.x);
}

// Position, normal and texture coordinates fill eight floats, the 32 bytes of VertexStride; height
// comes second and plan y third.
void WriteVertex(float* v, float x, float height, float y, float nx, float nh, float ny, float u, float tv)
{
    v[0] = x;
    v[1] = height;
    v[2] = y;
    v[3] = nx;
    v[4] = nh;
    v[5] = ny;
    v[6] = u;
    v[7] = tv;
}

} // namespace

TreeBillboards::Tree TreeBillboards::DrawnForm(cTreeItem& tree)
{
    tree.Normalise();
    return {tree.GetX(), tree.GetY(), tree.GetZ(), tree.GetWidth(), tree.GetHeight(), tree.GetKind()};
}

void TreeBillboards::Queue(cTreeItem& tree)
{
    trees_.push_back(DrawnForm(tree));
}

void TreeBillboards::SetAtlasTexture(xObject& object)
{
    object.SetTexture(ResolveTexturePath(GetProgramFolder() + "/Textures/", "$ttree.bmp"), "$TTree", 0);
}

void TreeBillboards::EmitFarBillboard(const Tree& tree, float originX, float originY, float* vertices)
{
    const ImageRange image = FarImage(tree);
    const float x = tree.x - originX;
    const float y = tree.y - originY;
    const float half = tree.width / 2;
    const float top = tree.z + tree.height;
    for (int i = 0; i < 4; ++i)
    {
        // Each step is a quarter turn. Step 0 lays the quad along y and step 1 along x; steps 2
        // and 3 repeat them with left and right exchanged, which gives the opposite winding. Each
        // quad takes six vertices, so the caller's array must hold 24.
        const double o = i * std::numbers::pi / 2;
        const auto s = static_cast<float>(std::sin(o));
        const auto c = static_cast<float>(std::cos(o));
        const float leftX = x - half * s, leftY = y - half * c;
        const float rightX = x + half * s, rightY = y + half * c;
        float* v = vertices + 6 * i * FloatsPerVertex;
        WriteVertex(v, leftX, tree.z, leftY, c, 0.0f, s, image.uLeft, image.vBottom);
        WriteVertex(v + FloatsPerVertex, rightX, tree.z, rightY, c, 0.0f, s, image.uRight, image.vBottom);
        WriteVertex(v + 2 * FloatsPerVertex, leftX, top, leftY, c, 1.0f, s, image.uLeft, image.vTop);
        WriteVertex(v + 3 * FloatsPerVertex, leftX, top, leftY, c, 1.0f, s, image.uLeft, image.vTop);
        WriteVertex(v + 4 * FloatsPerVertex, rightX, tree.z, rightY, c, 0.0f, s, image.uRight, image.vBottom);
        WriteVertex(v + 5 * FloatsPerVertex, rightX, top, rightY, c, 1.0f, s, image.uRight, image.vTop);
    }
}

void TreeBillboards::EmitNearBillboard(const Tree& tree, float eyeX, float eyeY,
                                       const std::array<float, 3>& origin, float* vertices, bool fromAbove)
{
    // The negated angle makes (sin, cos) a vector at right angles to the line from the eye to the
    // tree. With the eye straight along x from the tree, theta is 0 and the billboard spreads
    // along y, half the width to each side.
    const double theta = -std::atan2(tree.y - eyeY, tree.x - eyeX);
    const float acrossX = static_cast<float>(std::sin(theta)) * tree.width / 2;
    const float acrossY = static_cast<float>(std::cos(theta)) * tree.width / 2;

    const ImageRange image = fromAbove ? CrownImage(tree) : NearImage(tree);
    const float uLeft = image.uLeft;
    const float uRight = image.uRight;
    // The upright billboard is two panels that meet at the centre, so the image is split there;
    // the three edges get normals an eighth of a turn apart.
    const float uMiddle = (uLeft + uRight) / 2;
    const float vTop = image.vTop;
    const float vBottom = image.vBottom;

    enum Edge
    {
        Left,
        Centre,
        Right
    };
    const auto write = [&](int index, Edge edge, bool top)
    {
        const float side = edge == Left ? -1.0f : edge == Right ? 1.0f : 0.0f;
        const double phi = theta + side * std::numbers::pi / 4;
        float* v = vertices + index * FloatsPerVertex;
        v[0] = tree.x + side * acrossX - origin[0];
        v[1] = tree.z + (top ? tree.height : 0.0f) - origin[1];
        v[2] = tree.y + side * acrossY - origin[2];
        v[3] = static_cast<float>(std::cos(phi));
        v[4] = top ? 1.0f : 0.0f;
        v[5] = static_cast<float>(std::sin(phi));
        v[6] = edge == Left ? uLeft : edge == Right ? uRight : uMiddle;
        v[7] = top ? vTop : vBottom;
    };
    if (fromAbove)
    {
        // The crown seen from above: a square of twice the width at the top.
        const float w = tree.width;
        const float topHeight = tree.z + tree.height - origin[1];
        const auto corner = [&](int index, float dx, float dy, bool right, bool top)
        {
            WriteVertex(vertices + index * FloatsPerVertex, tree.x + dx - origin[0], topHeight,
                        tree.y + dy - origin[2], 0.0f, 1.0f, 0.0f, right ? uRight : uLeft, top ? vTop : vBottom);
        };
        corner(0, -w, -w, false, false);
        corner(1, -w, w, true, false);
        corner(2, w, -w, false, true);
        corner(3, w, -w, false, true);
        corner(4, -w, w, true, false);
        corner(5, w, w, true, true);
    }
    else
    {
        write(0, Left, false);
        write(1, Centre, false);
        write(2, Left, true);
        write(3, Left, true);
        write(4, Centre, false);
        write(5, Centre, true);
    }
    // The right-hand panel is written in both views, so that all twelve vertices counted for a
    // tree are filled.
    write(6, Right, false);
    write(7, Right, true);
    write(8, Centre, false);
    write(9, Right, true);
    write(10, Centre, true);
    write(11, Centre, false);
}

void TreeBillboards::Render(CTrackView& view, xDirectX& device)
{
    const int count = Count();
    xObject* object = device.NewObject();
    if (object == nullptr)
    {
        // The queue is emptied on this path too, otherwise these trees would be drawn again with
        // the next frame's.
        trees_.clear();
        return;
    }
    SetAtlasTexture(*object);
    void* data = nullptr;
    const bool fromAbove = view.GetCabViewMode() == ViewCamera::Plan;
    // Both calls report success as 0, and the lock is tried only once the buffer exists. If either
    // fails, nothing is drawn, but the object is still deleted and the queue emptied.
    if (object->CreateVertexBuffer(VerticesPerTree * count + 2, VertexStride, VertexFormat) == 0 &&
        object->LockBuffer(data, -1) == 0)
    {
        float eyeX = 0, eyeHeight = 0, eyeY = 0;
        view.GetCameraPosition(eyeX, eyeHeight, eyeY);
        auto* vertices = static_cast<float*>(data);
        for (int i = 0; i < count; ++i)
            EmitNearBillboard(trees_[i], eyeX, eyeY, view.GetRenderOrigin(),
                              vertices + i * VerticesPerTree * FloatsPerVertex, fromAbove);
        object->UnlockBuffer(-1);
        object->SetPrimitiveType(TriangleList)->SetPrimitiveCount(TrianglesPerTree * count);
        // The vertices already have the render origin taken off, so the object itself stays at
        // zero.
        object->SetPosition(0.0, 0.0, 0.0);
        object->Render(-1, nullptr, nullptr, false, 0.0f);
    }
    delete object;
    trees_.clear();
}
