/*
 * Draws small shapes through the GL device into a 64 x 64 off-screen surface and compares single
 * pixels with the expected colours. The fixture makes the surface first and the device on it, then
 * turns lighting off and clears. A test sets states and transforms, fills buffers through
 * MakeBuffer, binds them with their format, draws and reads back. State stays on the device
 * between draws, and so do colours and depths until the next Clear, so the order of draws within a
 * test matters.
 */
#include "platform/gfx/gl/GlDevice.h"

#include "tests/support/OffscreenGl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>

using namespace platform::gfx;

namespace
{

// Matches format 0x044 byte for byte: four floats of screen position, then the colour, 20 bytes in
// all. The tests pass its size as the stride, so a member added here would break the match.
struct ScreenVertex
{
    float x, y, z, rhw;
    std::uint32_t colour;
};

// Matches format 0x042: three floats of position, then the colour, 16 bytes.
struct WorldVertex
{
    float x, y, z;
    std::uint32_t colour;
};

// Creates a buffer just large enough for the vertices and copies them in as raw bytes, so Vertex
// must have the very layout that the format describes. The caller owns the buffer; the device is
// handed a plain pointer, so the tests keep the buffer alive until their draws are done.
template <class Vertex>
std::unique_ptr<VertexBuffer> MakeBuffer(Device& device, std::uint32_t format,
                                         std::initializer_list<Vertex> vertices)
{
    std::unique_ptr<VertexBuffer> buffer;
    EXPECT_EQ(device.CreateVertexBuffer(vertices.size() * sizeof(Vertex), format, buffer), result::Ok);
    std::memcpy(buffer->Lock(), vertices.begin(), vertices.size() * sizeof(Vertex));
    // The contents count for drawing only from the Unlock on.
    buffer->Unlock();
    return buffer;
}

} // namespace

// The GL back end on its own, drawn off screen and read back.
class GlDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = CreateOffscreenSurface(64, 64);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use window
        // and device unchecked.
        ASSERT_TRUE(window) << "no surfaceless EGL display with GL 2.1; scripts/setup installs Mesa's";
        device = factory.CreateDevice(*window, VertexProcessing::Hardware, 1 << 20);
        ASSERT_TRUE(device);
        // With lighting off, pixels show the vertex colours themselves, which the tests compare.
        device->SetRenderState(RenderState::Lighting, 0);
        // Opaque black is the background the tests look for where nothing was drawn; depth 1 is
        // the farthest, so whatever is nearer passes.
        device->Clear(0xFF000000, 1.0f);
    }

    std::uint32_t Pixel(int x, int y) { return ReadPixel(*window, x, y); }

    // Members are destroyed in reverse order: the device goes before the factory and the surface
    // it was created from, so keep the window first.
    std::unique_ptr<EglSurface> window;
    GlDeviceFactory factory;
    std::unique_ptr<Device> device;
};

TEST_F(GlDeviceTest, ScreenVerticesLandOnTheirPixelsWithTheirColours)
{
    constexpr std::uint32_t format = 0x044; // screen position, colour
    // The fan's two triangles, 0-1-2 and 0-2-3, fill x from 8 to 40 and y from 8 to 24. The pixels
    // read below lie 2 or more inside those edges, or clearly outside them.
    auto quad = MakeBuffer<ScreenVertex>(*device, format,
                                         {{8, 8, 0.5f, 1, 0xFFFF8000},
                                          {40, 8, 0.5f, 1, 0xFFFF8000},
                                          {40, 24, 0.5f, 1, 0xFFFF8000},
                                          {8, 24, 0.5f, 1, 0xFFFF8000}});
    device->SetRenderState(RenderState::CullMode, cull::None);
    device->SetStreamSource(0, quad.get(), sizeof(ScreenVertex));
    device->SetFVF(format);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 0, 2), result::Ok);
    EXPECT_PRED2(ColourNear, Pixel(10, 10), 0xFFFF8000u) << "colours are stored B, G, R, A";
    EXPECT_PRED2(ColourNear, Pixel(38, 22), 0xFFFF8000u);
    EXPECT_PRED2(ColourNear, Pixel(10, 30), 0xFF000000u) << "y counts down from the top";
    EXPECT_PRED2(ColourNear, Pixel(44, 10), 0xFF000000u);
}

TEST_F(GlDeviceTest, DepthAndWindingFollowTheRenderersConventions)
{
    // At the origin, 5 units from this camera, the view reaches 5 * tan(22.5 degrees) = 2.07 units
    // to each side, so the triangles below all cover the middle of the picture.
    device->SetTransform(TransformKind::View, LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}));
    device->SetTransform(TransformKind::Projection, PerspectiveFovLH(0.7853982f, 1.0f, 0.5f, 100.0f));
    constexpr std::uint32_t format = 0x042;
    // Clockwise on screen: drawn. Near red first, then far green over the
    // same pixels: depth keeps red.
    auto nearRed = MakeBuffer<WorldVertex>(
        *device, format, {{-1, 1, 0, 0xFFFF0000}, {1, 1, 0, 0xFFFF0000}, {0, -1, 0, 0xFFFF0000}});
    auto farGreen = MakeBuffer<WorldVertex>(
        *device, format, {{-1, 1, 5, 0xFF00FF00}, {1, 1, 5, 0xFF00FF00}, {0, -1, 5, 0xFF00FF00}});
    // Counter-clockwise: culled by default.
    auto backBlue = MakeBuffer<WorldVertex>(
        *device, format, {{-1, -1, -1, 0xFF0000FF}, {1, -1, -1, 0xFF0000FF}, {0, 1, -1, 0xFF0000FF}});
    device->SetFVF(format);
    for (VertexBuffer* buffer : {nearRed.get(), farGreen.get(), backBlue.get()})
    {
        device->SetStreamSource(0, buffer, sizeof(WorldVertex));
        // A culled triangle is still a successful draw: the result is Ok for the blue one too.
        ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1), result::Ok);
    }
    EXPECT_PRED2(ColourNear, Pixel(32, 30), 0xFFFF0000u);

    // There is no Clear in between: blue must also win against the red depth left by the loop. It
    // is 4 units from the camera, red 5.
    device->SetRenderState(RenderState::CullMode, cull::None);
    device->SetStreamSource(0, backBlue.get(), sizeof(WorldVertex));
    device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1);
    EXPECT_PRED2(ColourNear, Pixel(32, 30), 0xFF0000FFu) << "nearer still, and no longer culled";
}

// A window whose size changes: the off-screen surface's lower left part
// stands for it while it is smaller than the surface.
class ResizedWindow final : public Surface
{
public:
    explicit ResizedWindow(Surface& surface, int size) : surface_(surface), size_(size) {}
    // Sends no notice to the device, which can learn of the new size only by asking Width and
    // Height.
    void Resize(int size) { size_ = size; }
    int Width() const override { return size_; }
    int Height() const override { return size_; }
    void MakeCurrent() override { surface_.MakeCurrent(); }
    void Present() override { surface_.Present(); }

private:
    // Borrowed, so the surface must outlive this window.
    Surface& surface_;
    int size_;
};

// A view's window grows as it goes full screen, or shrinks as it leaves it,
// and is drawn at once; its device is reset only once the size has settled.
TEST_F(GlDeviceTest, EachSceneFillsTheWindowAsLargeAsItIsNow)
{
    // Growing and shrinking fail differently: a stale size leaves part of a grown window empty,
    // and puts the picture partly outside a shrunken one.
    for (const auto& [before, after] : {std::pair(32, 64), std::pair(64, 32)})
    {
        ResizedWindow resized(*window, before);
        const std::unique_ptr<Device> drawing =
            factory.CreateDevice(resized, VertexProcessing::Hardware, 1 << 20);
        ASSERT_TRUE(drawing);
        // The size changes after the device was created and before its first scene, with no reset
        // in between.
        resized.Resize(after);
        drawing->SetRenderState(RenderState::Lighting, 0);
        drawing->SetRenderState(RenderState::CullMode, cull::None);
        drawing->Clear(0xFF000000, 1.0f);
        ASSERT_EQ(drawing->BeginScene(), result::Ok);
        // The right half of the view.
        constexpr std::uint32_t format = 0x042;
        // No transform is set on this device, so the positions run from -1 to 1 across the view,
        // and x from 0 to 1 is its right half.
        auto half = MakeBuffer<WorldVertex>(*drawing, format,
                                            {{0, -1, 0.5f, 0xFF00FF00},
                                             {1, -1, 0.5f, 0xFF00FF00},
                                             {1, 1, 0.5f, 0xFF00FF00},
                                             {0, 1, 0.5f, 0xFF00FF00}});
        drawing->SetFVF(format);
        drawing->SetStreamSource(0, half.get(), sizeof(WorldVertex));
        ASSERT_EQ(drawing->DrawPrimitive(PrimitiveType::TriangleFan, 0, 2), result::Ok);
        drawing->EndScene();
        // Two pixels inside the far edge: 62 in a window of 64, 30 in one of 32. Drawn at the old
        // size of 32, the picture would not reach column 62.
        const int edge = after - 2;
        EXPECT_PRED2(ColourNear, ReadPixel(resized, edge, 1), 0xFF00FF00u) << before << " to " << after;
        EXPECT_PRED2(ColourNear, ReadPixel(resized, edge, edge), 0xFF00FF00u) << before << " to " << after;
        // Just left of the middle, column 30 or 14, where the background must still show.
        EXPECT_PRED2(ColourNear, ReadPixel(resized, after / 2 - 2, after / 2), 0xFF000000u)
            << before << " to " << after;
    }
}

TEST_F(GlDeviceTest, BuffersChangedAfterADrawAreDrawnAnew)
{
    constexpr std::uint32_t format = 0x044;
    auto quad = MakeBuffer<ScreenVertex>(*device, format,
                                         {{0, 0, 0.5f, 1, 0xFF00FF00},
                                          {64, 0, 0.5f, 1, 0xFF00FF00},
                                          {64, 64, 0.5f, 1, 0xFF00FF00},
                                          {0, 64, 0.5f, 1, 0xFF00FF00}});
    device->SetRenderState(RenderState::CullMode, cull::None);
    device->SetStreamSource(0, quad.get(), sizeof(ScreenVertex));
    device->SetFVF(format);
    // This first draw gives the device contents to keep, which the later draws must either reuse
    // or replace.
    device->DrawPrimitive(PrimitiveType::TriangleFan, 0, 2);
    EXPECT_PRED2(ColourNear, Pixel(32, 32), 0xFF00FF00u);

    // Lock gives raw bytes; they can be treated as ScreenVertex because MakeBuffer filled them
    // from that type.
    auto* vertices = reinterpret_cast<ScreenVertex*>(quad->Lock());
    for (int i = 0; i < 4; ++i)
        vertices[i].colour = 0xFFFFFFFF;
    device->DrawPrimitive(PrimitiveType::TriangleFan, 0, 2);
    EXPECT_PRED2(ColourNear, Pixel(32, 32), 0xFF00FF00u) << "a locked buffer draws what it had";
    quad->Unlock();
    device->DrawPrimitive(PrimitiveType::TriangleFan, 0, 2);
    EXPECT_PRED2(ColourNear, Pixel(32, 32), 0xFFFFFFFFu);
}

TEST_F(GlDeviceTest, TweeningDrawsBetweenTheKeyFrames)
{
    device->SetTransform(TransformKind::View, LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}));
    device->SetTransform(TransformKind::Projection, PerspectiveFovLH(0.7853982f, 1.0f, 0.5f, 100.0f));
    device->SetRenderState(RenderState::CullMode, cull::None);
    // Position, normal and one texture pair, but no colour: with lighting off the triangle comes
    // out white.
    constexpr std::uint32_t format = 0x112;
    struct Vertex
    {
        float x, y, z, nx, ny, nz, u, v;
    };
    // The same small triangle far left and far right: half way it is in
    // the middle.
    auto left = MakeBuffer<Vertex>(
        *device, format,
        {{-3, 0.5f, 0, 0, 0, -1, 0, 0}, {-2, 0.5f, 0, 0, 0, -1, 0, 0}, {-2.5f, -0.5f, 0, 0, 0, -1, 0, 0}});
    auto right = MakeBuffer<Vertex>(
        *device, format,
        {{2, 0.5f, 0, 0, 0, -1, 0, 0}, {3, 0.5f, 0, 0, 0, -1, 0, 0}, {2.5f, -0.5f, 0, 0, 0, -1, 0, 0}});
    auto declaration = device->CreateTweenDeclaration();
    device->SetRenderState(RenderState::VertexBlend, vertex_blend::Tweening);
    // Render states are integers, so the factor travels as the bit pattern of the float.
    device->SetRenderState(RenderState::TweenFactor, FloatBits(0.5f));
    // Takes the place of SetFVF here: the declaration describes vertices read from two streams,
    // the first key frame in stream 0 and the second in stream 1.
    device->SetVertexDeclaration(declaration.get());
    device->SetStreamSource(0, left.get(), sizeof(Vertex));
    device->SetStreamSource(1, right.get(), sizeof(Vertex));
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1), result::Ok);
    // Half way, x is (-3 + 2) / 2 = -0.5, (-2 + 3) / 2 = 0.5 and (-2.5 + 2.5) / 2 = 0, about
    // columns 24 to 40. Neither key frame alone covers column 32.
    EXPECT_PRED2(ColourNear, Pixel(32, 30), 0xFFFFFFFFu);
    EXPECT_PRED2(ColourNear, Pixel(8, 30), 0xFF000000u);
}

TEST_F(GlDeviceTest, TweenedDrawsPastTheFirstVertexBlendTheVerticesTheyName)
{
    device->SetTransform(TransformKind::View, LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}));
    device->SetTransform(TransformKind::Projection, PerspectiveFovLH(0.7853982f, 1.0f, 0.5f, 100.0f));
    device->SetRenderState(RenderState::CullMode, cull::None);
    constexpr std::uint32_t format = 0x112;
    struct Vertex
    {
        float x, y, z, nx, ny, nz, u, v;
    };
    // Three vertices of another triangle, far left in both frames, come
    // before the one drawn, which moves from left to right.
    auto left = MakeBuffer<Vertex>(*device, format,
                                   {{-3, 0.5f, 0, 0, 0, -1, 0, 0},
                                    {-2, 0.5f, 0, 0, 0, -1, 0, 0},
                                    {-2.5f, -0.5f, 0, 0, 0, -1, 0, 0},
                                    {-3, 0.5f, 0, 0, 0, -1, 0, 0},
                                    {-2, 0.5f, 0, 0, 0, -1, 0, 0},
                                    {-2.5f, -0.5f, 0, 0, 0, -1, 0, 0}});
    auto right = MakeBuffer<Vertex>(*device, format,
                                    {{-3, 0.5f, 0, 0, 0, -1, 0, 0},
                                     {-2, 0.5f, 0, 0, 0, -1, 0, 0},
                                     {-2.5f, -0.5f, 0, 0, 0, -1, 0, 0},
                                     {2, 0.5f, 0, 0, 0, -1, 0, 0},
                                     {3, 0.5f, 0, 0, 0, -1, 0, 0},
                                     {2.5f, -0.5f, 0, 0, 0, -1, 0, 0}});
    std::unique_ptr<IndexBuffer> indices;
    ASSERT_EQ(device->CreateIndexBuffer(3, indices), result::Ok);
    // These name the first three vertices by themselves; the indexed draw adds its base of 3 to
    // reach vertices 3 to 5.
    const std::uint16_t triangle[3] = {0, 1, 2};
    std::memcpy(indices->Lock(), triangle, sizeof triangle);
    indices->Unlock();
    auto declaration = device->CreateTweenDeclaration();
    device->SetRenderState(RenderState::VertexBlend, vertex_blend::Tweening);
    device->SetRenderState(RenderState::TweenFactor, FloatBits(0.5f));
    device->SetVertexDeclaration(declaration.get());
    device->SetStreamSource(0, left.get(), sizeof(Vertex));
    device->SetStreamSource(1, right.get(), sizeof(Vertex));
    device->SetIndices(indices.get());

    // Two ways to name vertices 3 to 5: a start vertex of 3, or indices 0 to 2 with a base vertex
    // of 3. Vertices 0 to 2 are the same in both frames, so a draw that ignored the offset would
    // stay far left and leave the middle black.
    const std::function<Result()> draws[] = {
        [&] { return device->DrawPrimitive(PrimitiveType::TriangleList, 3, 1); },
        [&] { return device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 3, 0, 3, 0, 1); },
    };
    for (const auto& draw : draws)
    {
        // Wipes the previous draw's triangle and depth, so the second way can't pass on pixels
        // left by the first.
        device->Clear(0xFF000000, 1.0f);
        ASSERT_EQ(draw(), result::Ok);
        EXPECT_PRED2(ColourNear, Pixel(32, 30), 0xFFFFFFFFu) << "the named triangle half way";
        EXPECT_PRED2(ColourNear, Pixel(8, 30), 0xFF000000u) << "not the vertices before it";
    }
}
