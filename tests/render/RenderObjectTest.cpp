#include "render/RenderObject.h"

#include "render/VehicleRenderContext.h"
#include "tests/render/RecordingDirectX.h"

#include <cstring>

namespace gfx = platform::gfx;

using RenderObjectTest = RecordingDirectX;

namespace
{

int Draw(xObject* object, int alpha = -1, VehicleRenderContext* context = nullptr)
{
    return object->Render(alpha, context, nullptr, false, 0.0f);
}

} // namespace

TEST_F(RenderObjectTest, StagesStartEmptyAndTheCountCoversTheHighestSet)
{
    xObject* object = directX->NewObject();
    EXPECT_EQ(object->GetStageCount(), 0);
    for (int stage = 0; stage < xObject::MaxStages; ++stage)
        EXPECT_EQ(object->GetStageTexture(stage), -1);

    const int index = Cache().Load(WriteTexture("a.bmp", 0x123456), "a.bmp");
    object->SetTextureIndex(index, 3);
    EXPECT_EQ(object->GetStageCount(), 4);
    EXPECT_EQ(object->GetStageTexture(0), -1);
    EXPECT_EQ(object->GetStageTexture(2), -1);
    EXPECT_EQ(object->GetStageTexture(3), index);

    object->SetTextureIndex(index, 10);
    EXPECT_FALSE(object->SetTexture("x.bmp", "x.bmp", 10));
    EXPECT_EQ(object->GetStageCount(), 4) << "stages above 9 are ignored";
    Cache().Release(index);
    delete object;
}

TEST_F(RenderObjectTest, TextureReferencesOfEveryStageGoWithTheObject)
{
    const std::string path = WriteTexture("ground.bmp", 0x208020);
    xObject* object = directX->NewObject();
    for (int stage = 0; stage < 4; ++stage)
        EXPECT_TRUE(object->SetTexture(path, "stage" + std::to_string(stage) + ".bmp", stage));
    object->SetTexture(path, "stage1.bmp", 1); // set again: still one reference
    EXPECT_EQ(Cache().CountLoaded(), 4);
    delete object;
    EXPECT_EQ(Cache().CountLoaded(), 0);
}

TEST_F(RenderObjectTest, ASecondVertexBufferIsRefused)
{
    xObject* object = directX->NewObject();
    ASSERT_EQ(object->CreateTweenBuffers(2, 3, 32, 0x112), 0);
    ASSERT_EQ(object->CreateVertexBuffer(3, 32, 0x112), 0);
    EXPECT_EQ(object->GetTweenBufferCount(), 0);
    gfx::VertexBuffer* buffer = object->GetVertexBuffer();
    EXPECT_EQ(object->CreateVertexBuffer(9, 44, 0x252), -1);
    EXPECT_EQ(object->GetVertexBuffer(), buffer);
    EXPECT_EQ(buffer->Size(), 96u);
    EXPECT_TRUE(object->HasTexturedFormat());
    delete object;
}

TEST_F(RenderObjectTest, RefusedBuffersBeepAndDrawNothing)
{
    Device().refuseBuffers = true;
    xObject* object = directX->NewObject();
    EXPECT_EQ(object->CreateVertexBuffer(3, 32, 0x112), gfx::result::OutOfVideoMemory);
    EXPECT_EQ(object->CreateIndexBuffer(3), gfx::result::OutOfVideoMemory);
    EXPECT_EQ(host.Beeps(), 2);
    void* data = nullptr;
    EXPECT_EQ(object->LockBuffer(data, -1), -1);
    EXPECT_EQ(object->LockBuffer(data, 0), -1);
    object->SetPrimitiveType(4)->SetPrimitiveCount(1);
    EXPECT_EQ(Draw(object), 0);
    EXPECT_TRUE(Device().draws.empty());
    delete object;
}

TEST_F(RenderObjectTest, NestedIndexLocksLockOnceAndTheLastUnlockUnlocks)
{
    xObject* object = directX->NewObject();
    std::uint16_t* indices = nullptr;
    EXPECT_EQ(object->LockIndexBuffer(indices), -1) << "no index buffer";
    EXPECT_EQ(object->UnlockIndexBuffer(), -1);
    ASSERT_EQ(object->CreateIndexBuffer(6), 0);
    EXPECT_EQ(object->UnlockIndexBuffer(), 0) << "an unlock without a lock";

    std::uint16_t* first = nullptr;
    std::uint16_t* second = nullptr;
    object->LockIndexBuffer(first);
    object->LockIndexBuffer(second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(object->GetIndexBuffer()->LockCalls(), 1);
    object->UnlockIndexBuffer();
    EXPECT_TRUE(object->GetIndexBuffer()->IsLocked());
    object->UnlockIndexBuffer();
    EXPECT_FALSE(object->GetIndexBuffer()->IsLocked());
    object->LockIndexBuffer(first);
    EXPECT_EQ(object->GetIndexBuffer()->LockCalls(), 2) << "the count did not go below 0";
    object->UnlockIndexBuffer();
    delete object;
}

TEST_F(RenderObjectTest, ChainsGrowAtTheirEndAndDrawWithTheHeadsTransform)
{
    xObject* head = NewMesh(0x112, 32, 1);
    xObject* second = head->AddChild();
    xObject* third = head->AddChild();
    xObject* fourth = head->AddChild();
    EXPECT_EQ(head->GetNextPart(), second);
    EXPECT_EQ(second->GetNextPart(), third);
    EXPECT_EQ(third->GetNextPart(), fourth);
    EXPECT_TRUE(fourth->IsChainedPart());
    EXPECT_EQ(directX->GetObjectCount(), 5);

    third->CreateVertexBuffer(3, 32, 0x112);
    third->SetPrimitiveType(4)->SetPrimitiveCount(1);
    third->SetPosition(50, 50, 50); // parts take the head's placement
    head->SetPosition(1, 2, 3)->SetRotation(0, 0, 0.5);
    EXPECT_EQ(Draw(head), 0);
    ASSERT_EQ(Device().draws.size(), 2u);
    EXPECT_EQ(Device().draws[1].world, Device().draws[0].world);
    EXPECT_EQ(Device().draws[0].world, gfx::Multiply(gfx::RotationZ(0.5f), gfx::Translation(1, 2, 3)));
    EXPECT_FALSE(Device().draws[1].indexed);

    delete head;
    EXPECT_EQ(directX->GetObjectCount(), 1) << "the chain goes with its head";
}

TEST_F(RenderObjectTest, RelativeObjectsBuildOnTheCurrentTransformAndPutItBack)
{
    const gfx::Matrix outer = gfx::Translation(100, 0, 0);
    Device().SetTransform(gfx::TransformKind::World, outer);
    xObject* object = NewMesh(0x112, 32, 1);
    object->SetRelativeTransform(true);
    object->SetPosition(0, 5, 0);
    object->SetScale(2);
    Draw(object);
    EXPECT_EQ(Device().draws[0].world, gfx::Multiply(gfx::Scaling(2, 2, 2), gfx::Translation(100, 5, 0)));
    EXPECT_EQ(Device().GetTransform(gfx::TransformKind::World), outer);
    delete object;
}

TEST_F(RenderObjectTest, AlphaAndColourSetMaterialAndStageConstant)
{
    const std::string path = WriteTexture("body.bmp", 0xC0C0C0);
    struct Case
    {
        const char* what;
        bool stageTexture;
        int alpha;
        std::uint32_t colour;
        gfx::Colour diffuse;
        float power;
        std::uint32_t alphaArgument;
    };
    const gfx::Colour orange{1.0f, 128 / 255.0f, 0.0f, 1.0f};
    const Case cases[] = {
        {"stage 0, opaque", true, -1, 0, {1, 1, 1, 1}, 0, gfx::texture_arg::Diffuse},
        {"stage 0, alpha 50", true, 50, 0, {0, 0, 0, 0.5f}, 0, gfx::texture_arg::Constant},
        {"model texture, alpha 50", false, 50, 0, {0, 0, 0, 0.5f}, 0, gfx::texture_arg::Diffuse},
        {"colour wins over alpha", true, 50, 0x00FF8000, orange, 100, gfx::texture_arg::Constant},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        xObject* object = NewMesh(0x112, 32, 1);
        if (c.stageTexture)
            object->SetTexture(path, "body.bmp", 0);
        else
            object->SetModelTexture(Cache().Load(path, "body.bmp"));
        object->SetColour(c.colour);
        Device().draws.clear();
        Draw(object, c.alpha);
        ASSERT_EQ(Device().draws.size(), 1u);
        const gfx::Material& material = Device().draws[0].material;
        EXPECT_EQ(material.diffuse, c.diffuse);
        EXPECT_EQ(material.ambient, c.diffuse);
        EXPECT_EQ(material.power, c.power);
        if (c.colour)
        {
            EXPECT_EQ(material.emissive, orange);
        }
        EXPECT_NE(Device().draws[0].texture0, nullptr);
        EXPECT_EQ(Device().StageState(0, gfx::TextureStageState::AlphaArg2), c.alphaArgument);
        if (c.alphaArgument == gfx::texture_arg::Constant)
        {
            EXPECT_EQ(Device().StageState(0, gfx::TextureStageState::Constant), 0x32000000u);
        }
        delete object;
    }
}

TEST_F(RenderObjectTest, UntexturedObjectsTakeTheirColourFromTheVertices)
{
    xObject* object = NewMesh(0x042, 16, 1);
    Draw(object);
    EXPECT_EQ(Device().StageState(0, gfx::TextureStageState::ColorOp), gfx::texture_op::Disable);
    EXPECT_EQ(Device().GetRenderState(gfx::RenderState::AmbientMaterialSource),
              gfx::material_source::Colour1);
    EXPECT_EQ(Device().draws[0].texture0, nullptr);
    EXPECT_EQ(Device().draws[0].material.diffuse, (gfx::Colour{0, 0, 0, 1}));

    // The next textured object does not inherit the vertex-colour sources.
    xObject* textured = NewMesh(0x112, 32, 1);
    textured->SetTexture(WriteTexture("w.bmp", 0xFFFFFF), "w.bmp", 0);
    Draw(textured);
    EXPECT_EQ(Device().GetRenderState(gfx::RenderState::AmbientMaterialSource),
              gfx::material_source::Material);
    EXPECT_EQ(Device().StageState(0, gfx::TextureStageState::ColorOp), gfx::texture_op::Modulate);
    delete object;
    delete textured;
}

TEST_F(RenderObjectTest, VehicleContextReplacesTheNamedTexture)
{
    const int own = Cache().Load(WriteTexture("own.bmp", 0x111111), "own.bmp");
    const int livery = Cache().Load(WriteTexture("livery.bmp", 0x222222), "livery.bmp");
    xObject* object = NewMesh(0x112, 32, 1);
    object->SetModelTexture(own);
    VehicleRenderContext context;
    context.textureToReplace = own;
    context.replacementTexture = livery;
    Draw(object, -1, &context);
    EXPECT_EQ(Device().draws[0].texture0, Cache().GetTexture(livery));
    context.textureToReplace = livery;
    Draw(object, -1, &context);
    EXPECT_EQ(Device().draws[1].texture0, Cache().GetTexture(own));
    delete object;
    Cache().Release(livery);
}

TEST_F(RenderObjectTest, TextureScrollingAdvancesAndWraps)
{
    xObject* object = NewMesh(0x112, 32, 1);
    object->SetTextureScroll(1.0, 0.0);
    object->AdvanceTextureScroll(0.99);
    EXPECT_DOUBLE_EQ(object->GetTextureOffsetU(), 0.99);
    Draw(object);
    EXPECT_NEAR(object->GetTextureOffsetU(), 0.015, 1e-12);
    EXPECT_EQ(Device().StageState(0, gfx::TextureStageState::TextureTransformFlags),
              gfx::texture_transform::Count2);
    EXPECT_EQ(Device().GetTransform(gfx::TransformKind::Texture0), gfx::Identity()) << "reset after the draw";

    object->SetTextureScroll(0, -0.5);
    for (int i = 0; i < 81; ++i)
        object->AdvanceTextureScroll(0.025);
    EXPECT_NEAR(object->GetTextureOffsetV(), -1.0125 + 1.0, 1e-9);
    delete object;
}

namespace
{

// Terrain vertices of 44 bytes: position, normal, colour, two coordinate pairs.
void FillTerrainVertices(xObject* object, int count)
{
    void* data = nullptr;
    ASSERT_EQ(object->LockBuffer(data, -1), 0);
    auto* bytes = static_cast<std::uint8_t*>(data);
    for (int v = 0; v < count; ++v)
    {
        std::uint8_t* vertex = bytes + v * 44;
        std::memset(vertex, 0, 44);
        const std::uint32_t colour = 0x80FFFF00u | static_cast<std::uint32_t>(v % 3); // low bits: 0, 1, 2
        std::memcpy(vertex + 24, &colour, 4);
        const float second[2] = {8.0f, 20.0f};
        std::memcpy(vertex + 36, second, 8);
    }
    object->UnlockBuffer(-1);
}

float FirstPairU(xObject* object, int vertex)
{
    float u;
    std::memcpy(&u, object->GetVertexBuffer()->Data() + vertex * 44 + 28, 4);
    return u;
}

} // namespace

TEST_F(RenderObjectTest, PerStagePassDrawsEachStageOverItsOwnVertices)
{
    directX->SetMultiPassTerrainTexture(true);
    xObject* terrain = NewMesh(0x252, 44, 2);
    FillTerrainVertices(terrain, 6);
    const std::string path = WriteTexture("grass.bmp", 0x00AA00);
    terrain->SetTexture(path, "grass.bmp", 0);
    terrain->SetTexture(path, "Textures\\4_rock.bmp", 1);
    terrain->SetTexture(path, "sand_2.bmp", 2);
    Draw(terrain);
    ASSERT_EQ(Device().draws.size(), 3u) << "one draw per stage";
    // The buffer holds what the last pass (stage 2) wrote.
    EXPECT_FLOAT_EQ(FirstPairU(terrain, 0), 0.8f) << "a name with no leading number repeats 10 times";
    const std::uint8_t* bytes = terrain->GetVertexBuffer()->Data();
    EXPECT_EQ(bytes[27], 0x00) << "vertex 0 belongs to stage 0";
    EXPECT_EQ(bytes[44 + 27], 0x00);
    EXPECT_EQ(bytes[88 + 27], 0xFF) << "vertex 2's colour ends in 2";
    EXPECT_EQ(bytes[88 + 26], 0xFF) << "the colour bytes are kept";

    // With the rock last, the number before its underscore divides.
    delete terrain;
    terrain = NewMesh(0x252, 44, 2);
    FillTerrainVertices(terrain, 6);
    terrain->SetTexture(path, "grass.bmp", 0);
    terrain->SetTexture(path, "Textures\\4_rock.bmp", 1);
    Device().draws.clear();
    Draw(terrain);
    ASSERT_EQ(Device().draws.size(), 2u);
    EXPECT_FLOAT_EQ(FirstPairU(terrain, 0), 2.0f) << "8 / 4";
    delete terrain;
}

TEST_F(RenderObjectTest, PerStagePassLeavesOtherVertexLayoutsWhole)
{
    directX->SetMultiPassTerrainTexture(true);
    xObject* object = NewMesh(0x352, 52, 2);
    const std::string path = WriteTexture("grass.bmp", 0x00AA00);
    object->SetTexture(path, "4_a.bmp", 0);
    object->SetTexture(path, "4_b.bmp", 1);
    std::vector<std::uint8_t> before(object->GetVertexBuffer()->Data(),
                                     object->GetVertexBuffer()->Data() + object->GetVertexBuffer()->Size());
    Draw(object);
    ASSERT_EQ(Device().draws.size(), 1u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), object->GetVertexBuffer()->Data()));
    delete object;
}

TEST_F(RenderObjectTest, TooManyPrimitivesBeepButStillDraw)
{
    Device().caps.maxPrimitiveCount = 1;
    xObject* object = NewMesh(0x112, 32, 2);
    Draw(object);
    EXPECT_EQ(host.Beeps(), 1);
    EXPECT_EQ(Device().draws.size(), 1u);
    delete object;
}

TEST_F(RenderObjectTest, ReleasedObjectsAreSkipped)
{
    xObject* object = NewMesh(0x112, 32, 1);
    object->ReleaseBuffers();
    EXPECT_EQ(Draw(object), -1);
    EXPECT_EQ(object->RenderUntransformed(-1, nullptr, nullptr, false, 0.0f), -1);
    EXPECT_TRUE(Device().draws.empty());
    delete object;
}

TEST_F(RenderObjectTest, UntransformedDrawsKeepTheCallersTransform)
{
    const gfx::Matrix screen = gfx::Translation(5, 5, 0);
    Device().SetTransform(gfx::TransformKind::World, screen);
    xObject* object = NewMesh(0x112, 32, 1, false);
    object->SetPosition(100, 100, 100);
    EXPECT_EQ(object->RenderUntransformed(30, nullptr, nullptr, false, 0.0f), 0);
    ASSERT_EQ(Device().draws.size(), 1u);
    EXPECT_EQ(Device().draws[0].world, screen);
    EXPECT_EQ(Device().draws[0].material.diffuse.a, 0.3f);
    delete object;
}

TEST_F(RenderObjectTest, TweenDrawsBlendTwoKeyFramesAtThePosition)
{
    xObject* object = directX->NewObject();
    ASSERT_EQ(object->CreateTweenBuffers(3, 3, 32, 0x112), 0);
    object->SetPrimitiveType(4)->SetPrimitiveCount(1);
    object->SetPosition(4, 5, 6)->SetRotation(1, 1, 1);
    EXPECT_EQ(object->RenderTween(0, 3, 0.5f, -1), -1);
    EXPECT_EQ(object->RenderTween(-1, 1, 0.5f, -1), -1);
    EXPECT_EQ(object->RenderTween(2, 1, 0.25f, -1), 0);
    ASSERT_EQ(Device().draws.size(), 1u);
    EXPECT_EQ(Device().draws[0].world, gfx::Translation(4, 5, 6)) << "tweened objects are only moved";
    EXPECT_NE(Device().draws[0].stream1, nullptr);
    EXPECT_EQ(Device().GetRenderState(gfx::RenderState::VertexBlend), gfx::vertex_blend::Disable);
    EXPECT_EQ(Device().GetRenderState(gfx::RenderState::AlphaRef), 16u);

    xObject* single = directX->NewObject();
    single->CreateTweenBuffers(1, 3, 32, 0x112);
    EXPECT_EQ(single->RenderTween(0, 0, 0.5f, -1), -1);
    delete single;
    delete object;
}

TEST_F(RenderObjectTest, BoundingBoxesCoverTheChainAndAreKeptUntilForced)
{
    xObject* object = NewMesh(0x112, 32, 1);
    auto setVertex = [](xObject* target, int v, float x, float y, float z)
    {
        void* data = nullptr;
        target->LockBuffer(data, -1);
        float position[3] = {x, y, z};
        std::memcpy(static_cast<std::uint8_t*>(data) + v * 32, position, sizeof position);
        target->UnlockBuffer(-1);
    };
    setVertex(object, 0, -1, 0, 0);
    setVertex(object, 1, 2, 3, 0);
    setVertex(object, 2, 0, 0, 4);
    xObject* part = object->AddChild();
    part->CreateVertexBuffer(1, 32, 0x112);
    setVertex(part, 0, 0, -6, 0);

    ASSERT_EQ(object->ComputeBoundingBox(false), 0);
    EXPECT_EQ(object->GetBoxMinimum(), (gfx::Vector3{-1, -6, 0}));
    EXPECT_EQ(object->GetBoxMaximum(), (gfx::Vector3{2, 3, 4}));
    EXPECT_EQ(object->GetBoxCorners()[1], (gfx::Vector3{2, -6, 0}));
    EXPECT_EQ(object->GetBoxCorners()[6], (gfx::Vector3{-1, 3, 4}));
    EXPECT_NEAR(object->GetBoundingRadius(), std::sqrt(4.0 + 36.0 + 16.0), 1e-5);

    setVertex(object, 1, 50, 50, 50);
    object->ComputeBoundingBox(false);
    EXPECT_EQ(object->GetBoxMaximum(), (gfx::Vector3{2, 3, 4})) << "kept without force";
    object->ComputeBoundingBox(true);
    EXPECT_EQ(object->GetBoxMaximum(), (gfx::Vector3{50, 50, 50}));

    xObject* copy = directX->NewObject();
    copy->CopyBoundingBox(*object);
    EXPECT_TRUE(copy->HasBoundingBox());
    EXPECT_EQ(copy->GetBoxMaximum(), object->GetBoxMaximum());
    EXPECT_EQ(copy->GetBoundingRadius(), 0) << "the radius is not copied";
    delete copy;
    delete object;
}

TEST_F(RenderObjectTest, OnScreenTestsTheBoxCornersThroughTheCamera)
{
    directX->UpdateProjection();
    directX->SetCameraPosition(0, 0, -10);
    directX->SetCameraTarget(0, 0, 0);
    xObject* object = NewMesh(0x112, 32, 1);
    void* data = nullptr;
    object->LockBuffer(data, -1);
    const float vertices[3][8] = {{-1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int v = 0; v < 3; ++v)
        std::memcpy(static_cast<std::uint8_t*>(data) + v * 32, vertices[v], 32);
    object->UnlockBuffer(-1);

    object->SetPosition(0.5, 0, 0);
    EXPECT_TRUE(object->IsOnScreen()) << "the origin lies inside the bounding sphere";
    object->SetPosition(0, 0, 20);
    EXPECT_TRUE(object->IsOnScreen());
    object->SetPosition(0, 0, -30);
    EXPECT_FALSE(object->IsOnScreen()) << "behind the camera";
    object->SetPosition(500, 0, 20);
    EXPECT_FALSE(object->IsOnScreen()) << "far to the side";
    delete object;
}

TEST_F(RenderObjectTest, LabelTextsAndTextureNamesFollowTheChain)
{
    xObject* head = directX->NewObject();
    head->SetLabel("A");
    head->AddChild();
    head->AddChild()->SetLabel("B");
    EXPECT_EQ(head->CollectLabelTexts(), "AB");
    head->SetLabelTexture(7);
    EXPECT_EQ(head->GetNextPart()->GetNextPart()->GetLabelTexture(), 7);

    const std::string path = WriteTexture("n.bmp", 0x010203);
    const int zero = Cache().Load(path, "zero.bmp");
    ASSERT_EQ(zero, 0);
    const int one = Cache().Load(path, "one.bmp");
    head->SetTextureIndex(zero, 0);
    EXPECT_EQ(head->GetTextureName(), "") << "index 0 counts as none";
    head->SetModelTexture(one);
    EXPECT_EQ(head->GetTextureName(), "one.bmp");
    delete head;
    Cache().Release(zero);
    EXPECT_EQ(Cache().CountLoaded(), 0);
}
