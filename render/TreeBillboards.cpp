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

constexpr std::uint32_t TreeVertexFormat = 0x112;
constexpr int TreeVertexStride = 32;
constexpr int TrianglesPerTree = 4;
constexpr int TriangleList = 4;
// The atlas: ten rows of 256 pixels in 2560, each with the near image at
// the left of its half; kinds from 10 on use the right half.
constexpr int AtlasRows = 10;
constexpr float NearImageWidth = 0.32569975f;
constexpr float NearImageHeight = 0.1f;

} // namespace

void TreeBillboards::Queue(const cTreeItem& tree)
{
    Tree queued{tree.GetX(), tree.GetY(), tree.GetZ(), tree.GetWidth(), tree.GetHeight(), tree.GetKind()};
    if (queued.kind == 1)
        queued.kind = 14;
    if (queued.kind == 4)
        queued.width = queued.height / 2;
    trees_.push_back(queued);
}

void TreeBillboards::EmitNearBillboard(const Tree& tree, float eyeX, float eyeY,
                                       const std::array<float, 3>& origin, float* vertices)
{
    const double theta = -std::atan2(tree.y - eyeY, tree.x - eyeX);
    const float acrossX = static_cast<float>(std::sin(theta)) * tree.width / 2;
    const float acrossY = static_cast<float>(std::cos(theta)) * tree.width / 2;

    const int row = tree.kind % AtlasRows;
    float uLeft = tree.kind >= AtlasRows ? 0.5f : 0.0f;
    float uRight = uLeft + NearImageWidth;
    // Neighbouring trees show mirrored images.
    if (static_cast<long long>(std::trunc(tree.x * 10.0f)) % 2 != 0)
        std::swap(uLeft, uRight);
    const float uMiddle = (uLeft + uRight) / 2;
    const float vTop = static_cast<float>(row) / AtlasRows;
    const float vBottom = vTop + NearImageHeight;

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
    write(0, Left, false);
    write(1, Centre, false);
    write(2, Left, true);
    write(3, Left, true);
    write(4, Centre, false);
    write(5, Centre, true);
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
    object->SetTexture(ResolveTexturePath(GetProgramFolder() + "/Textures/", "$ttree.bmp"), "$TTree", 0);
    void* data = nullptr;
    if (object->CreateVertexBuffer(VerticesPerTree * count + 2, TreeVertexStride, TreeVertexFormat) == 0 &&
        object->LockBuffer(data, -1) == 0)
    {
        float eyeX = 0, eyeHeight = 0, eyeY = 0;
        view.GetCameraPosition(eyeX, eyeHeight, eyeY);
        auto* vertices = static_cast<float*>(data);
        for (int i = 0; i < count; ++i)
            EmitNearBillboard(trees_[i], eyeX, eyeY, view.GetRenderOrigin(),
                              vertices + i * VerticesPerTree * FloatsPerVertex);
        object->UnlockBuffer(-1);
        object->SetPrimitiveType(TriangleList)->SetPrimitiveCount(TrianglesPerTree * count);
        object->SetPosition(0.0, 0.0, 0.0);
        object->Render(-1, nullptr, nullptr, false, 0.0f);
    }
    delete object;
    trees_.clear();
}
