/*
 * Runs the preview drawing code against a recording device and checks what arrives there: world
 * matrices, materials, vertices, primitive counts and bound textures. A test builds models or
 * writes small model files through the shared fixture, sets the model state by hand, calls a
 * drawing function and reads the recorded draws. The draw list grows from call to call, so a test
 * that counts again clears it first. Render states, the material and the model dialect also
 * outlast a call, and are set afresh or put back where a later step depends on them.
 */
#include "common/TextureRegistry.h"
#include "editor/preview/MiniPreview.h"
#include "editor/preview/ModelPartRenderer.h"
#include "editor/preview/PartMaterials.h"
#include "editor/preview/SignalRenderer.h"
#include "editor/preview/SplineRenderer.h"
#include "tests/editor/preview/PreviewFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace gfx = platform::gfx;

namespace
{

// Compares the matrices element by element within 1e-4, since the expected ones are multiplied
// together separately and may differ in their last digits. The checks are not fatal, so one
// failure still lets the remaining elements be reported with their row and column.
void ExpectNear(const gfx::Matrix& actual, const gfx::Matrix& expected)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual[r][c], expected[r][c], 1e-4) << "row " << r << " column " << c;
}

// Gives the world position of a model's own origin. The matrices act on row vectors, so the
// translation stands in row 3 and not in column 3.
gfx::Vector3 Place(const gfx::Matrix& world)
{
    return {world[3][0], world[3][1], world[3][2]};
}

using PreviewHelperTest = PreviewFixture;
using PartMaterialsTest = PreviewFixture;
using StockRendererTest = PreviewFixture;
using LampGroupTest = PreviewFixture;
using SignalBodyTest = PreviewFixture;
using SplineRendererTest = PreviewFixture;
using MiniPreviewTest = PreviewFixture;

TEST_F(PreviewHelperTest, StatesWireFrameAndWindowPixelsReachTheDevice)
{
    const std::pair<int, gfx::RenderState> states[] = {
        {DX_ALPHATESTENABLE, gfx::RenderState::AlphaTestEnable},
        {DX_SRCBLEND, gfx::RenderState::SrcBlend},
        {DX_DESTBLEND, gfx::RenderState::DestBlend},
        {DX_ALPHAREF, gfx::RenderState::AlphaRef},
        {DX_ALPHAFUNC, gfx::RenderState::AlphaFunc},
        {DX_ALPHABLENDENABLE, gfx::RenderState::AlphaBlendEnable},
        {DX_SPECULARENABLE, gfx::RenderState::SpecularEnable},
    };
    for (const auto& [number, state] : states)
    {
        // The value goes in under the DX_ number and is read back under the device's own enum, so
        // a number that maps to the wrong state leaves the right one without its 7.
        App().SetRenderState(number, 7);
        EXPECT_EQ(Device().GetRenderState(state), 7u) << number;
    }
    // The colour key state is read back through the app and not from the device, unlike the states
    // in the table.
    App().SetRenderState(DX_COLORKEYENABLE, 1);
    EXPECT_EQ(App().GetRenderState(DX_COLORKEYENABLE), 1u);

    App().SetWireFrame(true);
    EXPECT_EQ(Device().GetRenderState(gfx::RenderState::FillMode), gfx::fill::WireFrame);
    App().SetWireFrame(false);
    EXPECT_EQ(Device().GetRenderState(gfx::RenderState::FillMode), gfx::fill::Solid);

    // The point looked at is the middle of the window.
    App().SetCameraPos(0, 10, 0);
    App().SetLookAtPos(30, 3, 0);
    // FrameMove follows both camera setters, so that the point is projected with the new view. The
    // identity transform then makes 30, 3, 0 a place in the world, the same one the camera looks
    // at.
    App().FrameMove(0);
    App().SetTransform(gfx::Identity());
    const gfx::Vector3 middle = App().Transform(30, 3, 0);
    EXPECT_NEAR(middle.x, 100.0f, 0.5f);
    EXPECT_NEAR(middle.y, 100.0f, 0.5f);

    // Textures never come from outside the texture path.
    App().SetTexturePath(folder_.Path());
    folder_.Write("outside.bmp", "BM");
    EXPECT_NE(App().SetTexture("../outside.bmp"), 0);
    EXPECT_NE(App().SetTexture("missing.bmp"), 0);
    EXPECT_EQ(App().SetTexture(""), 0);
}

TEST_F(PartMaterialsTest, SpecialMaterialsAndTheMask)
{
    // The two metals bring a colour of their own with alpha 0 and a specular of 100. The two
    // glasses share one colour, have a specular of 10 and differ in alpha, 0.25 against 0.5.
    struct Case
    {
        int code;
        gfx::Colour diffuse;
        float specular;
        // Serves two checks: it is the expected return value of ApplySpecialMaterial and the
        // expected alpha blend state afterwards.
        int blends;
    } const cases[] = {
        {MaterialBrass, {0.6f, 0.5f, 0.15f, 0}, 100, 0},
        {MaterialGlass, {1, 0, 0, 0.25f}, 10, 1},
        {MaterialTintedGlass, {1, 0, 0, 0.5f}, 10, 1},
        {MaterialCopper, {0.43f, 0.28f, 0.027f, 0}, 100, 0},
    };
    cLibraryEntry& entry = Model("Coach", 10);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        cModelPart& part = AddPanel(entry);
        part.material = static_cast<std::int8_t>(c.code);
        // Blending is switched off before each case, because the state stays on the device.
        // Without this, the copper case would start with the blending that the tinted glass before
        // it turned on.
        App().SetRenderState(DX_ALPHABLENDENABLE, 0);
        EXPECT_EQ(ApplySpecialMaterial(App(), part), c.blends);
        const gfx::Material& material = Device().material;
        EXPECT_NEAR(material.diffuse.r, c.diffuse.r, 1e-6);
        EXPECT_NEAR(material.diffuse.g, c.diffuse.g, 1e-6);
        EXPECT_NEAR(material.diffuse.a, c.diffuse.a, 1e-6);
        EXPECT_EQ(material.ambient, material.diffuse);
        EXPECT_EQ(material.specular.r, c.specular);
        EXPECT_EQ(material.power, 200.0f);
        EXPECT_EQ(App().GetRenderState(DX_ALPHABLENDENABLE), static_cast<std::uint32_t>(c.blends));

        // With maskMode on, the special parts come out opaque white here, with a cache of 5, while
        // the plain part below comes out opaque black with a cache of -1. The mode is turned off
        // again so that the next case sees its real material.
        App().maskMode = true;
        int cache = 5;
        BuildTextTexture(entry, App(), part, cache, false);
        EXPECT_EQ(Device().material.diffuse, (gfx::Colour{1, 1, 1, 1}));
        App().maskMode = false;
    }
    cModelPart& plain = AddPanel(entry);
    // The material is emptied first, as the device still holds the white one from the last masked
    // case. That makes an untouched material recognisable.
    Device().material = {};
    EXPECT_EQ(ApplySpecialMaterial(App(), plain), 0);
    EXPECT_EQ(Device().material, gfx::Material{}) << "a plain part keeps the material";
    App().maskMode = true;
    int cache = -1;
    BuildTextTexture(entry, App(), plain, cache, false);
    EXPECT_EQ(Device().material.diffuse, (gfx::Colour{0, 0, 0, 1}));
}

TEST_F(PartMaterialsTest, CaptionTexturesAreKeyedByTheirLookAndMadeOnce)
{
    // The key joins its parts in hexadecimal: second size, first size, the third number, both
    // colours, then the text. Here 32, 128 and 20 give 0020, 0080 and 14. A colour has at least
    // four digits but no fixed width, so 0 becomes 0000, 0x010101 becomes 10101 and 0xFFFFFF
    // becomes ffffff. Passing true puts #000000 in front of the tilde.
    EXPECT_EQ(TextTextureKey(128, 32, 20, 0, 0xFFFFFF, "Name", false), "~00200080140000ffffffName");
    EXPECT_EQ(TextTextureKey(64, 32, 72, 0x010101, 0, "Number", true), "#000000~0020004048101010000Number");
    EXPECT_EQ(TextTextureKey(256, 64, 72, 0xFFFFFF, 0x000080, "Number", false),
              "~0040010048ffffff0080Number");

    cLibraryEntry& entry = Model("Coach", 10);
    cModelPart& number = AddPanel(entry);
    number.texture = TheTextureRegistry().Register("#$number", "");
    number.textureParams = std::make_shared<cTextureParams>();
    number.textureParams->first = 64;
    number.textureParams->second = 32;
    // The key looked for below is the one from the second direct call above, so 64, 32 and a
    // byteParam of 8 must lead to the sizes 64 and 32 and the number 72, written as 48.
    number.textureParams->byteParam = 8;
    int cache = -1;
    BuildTextTexture(entry, App(), number, cache, false);
    EXPECT_TRUE(App().HasTexture("#000000~0020004048101010000Number"));
    // The test sets no text in the parameters, so the name found here was filled in while the
    // texture was built.
    EXPECT_EQ(number.textureParams->text, "Arial");
    EXPECT_NE(Device().textures[0], nullptr);
    // Free texture memory stands in for a count of textures. A second texture made for the same
    // key would change the figure, and so would one made for the oversized caption below.
    const std::uint64_t memory = Device().AvailableTextureMemory();
    BuildTextTexture(entry, App(), number, cache, false);
    EXPECT_EQ(Device().AvailableTextureMemory(), memory) << "a key met again makes no second texture";

    // A caption larger than a texture may be is drawn in the part's colour.
    number.textureParams->first = 4096;
    BuildTextTexture(entry, App(), number, cache, false);
    // Stage 0 held the caption texture from the builds before, so a null here shows that the stage
    // was emptied and not merely left alone.
    EXPECT_EQ(Device().textures[0], nullptr);
    EXPECT_EQ(Device().AvailableTextureMemory(), memory);
}

TEST_F(StockRendererTest, AWheelTurnsWithTheDistanceRun)
{
    cLibraryEntry& loco = Model("Loco", 10);
    AddPanel(Model("Wheel"));
    // The first triple is the place as across, along and height, the second starts at vertices[3]
    // with the wheel's radius. The place along is measured from the model's end: 5 less half of
    // the length 10 gives 0, and the height 1 becomes the world's y.
    AddPart(loco, 6, "Wheel", {0, 5, 1}, {0.5f, 0, 0});
    // Distance over radius gives the turn in radians: 1.0 / 0.5 = 2.0. The rotation comes first in
    // the product below, so the wheel turns about its own axis before it is moved to its place.
    state_.renderValue5 = 1.0f;
    RenderParts(loco, App(), 0, state_, 0, false, 0);
    ASSERT_EQ(Device().draws.size(), 1u);
    ExpectNear(Device().draws[0].world, gfx::Multiply(gfx::RotationX(2.0f), gfx::Translation(0, 1, 0)));

    // A wheel without a radius stands still rather than turning to nothing.
    loco.GetParts().First()->vertices[3] = 0.0f;
    Device().draws.clear();
    RenderParts(loco, App(), 0, state_, 0, false, 0);
    ASSERT_EQ(Device().draws.size(), 1u);
    ExpectNear(Device().draws[0].world, gfx::Translation(0, 1, 0));
    EXPECT_EQ(state_.renderValue9, 0.0f) << "the wheel's turn is taken back after it";
}

// The opening runs from 0 to 100. The door part's second triple holds how far it plugs out, 0.5,
// and how far it slides, 2.0.
TEST_F(StockRendererTest, DoorsPlugOutThenSlide)
{
    cLibraryEntry& coach = Model("Coach", 10);
    AddPanel(Model("Door"));
    AddPart(coach, cModelPart::Door, "Door", {1, 5, 0}, {0.5f, 2.0f, 0});
    // The expected values follow two overlapping movements. Across grows by 0.02 per step up to
    // 0.5, and along starts at 20 and covers 2.0 over the remaining 80. At 25 this gives 25 x 0.02
    // = 0.5 across and 5 / 80 x 2.0 = 0.125 along, so the slide begins before the door is fully
    // out.
    struct Case
    {
        float opening;
        float across;
        float along;
    } const cases[] = {{0, 0, 0}, {10, 0.2f, 0}, {20, 0.4f, 0}, {25, 0.5f, 0.125f}, {100, 0.5f, 2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.opening);
        state_.doorPosition = c.opening;
        Device().draws.clear();
        RenderParts(coach, App(), 0, state_, 0, false, 0);
        ASSERT_EQ(Device().draws.size(), 1u);
        // The part stands at x 1 and, with 5 less half the length, at z 0. That is why the across
        // value is checked on top of 1 and the along value by itself.
        const gfx::Vector3 at = Place(Device().draws[0].world);
        EXPECT_NEAR(at.x, 1.0f + c.across, 1e-5);
        EXPECT_NEAR(at.z, c.along, 1e-5);
    }
    // The last case left doorPosition at 100, so a door on this side would stand at 1.5 if the
    // side's setting were not taken into account.
    state_.doorSide2 = 0;
    Device().draws.clear();
    RenderParts(coach, App(), 0, state_, 0, false, 0);
    EXPECT_NEAR(Place(Device().draws[0].world).x, 1.0f, 1e-5) << "a side without doors stays shut";
}

TEST_F(StockRendererTest, ABogieWrittenTurnedRoundRunsItsWheelsBackwards)
{
    cLibraryEntry& coach = Model("Coach", 10);
    cLibraryEntry& bogie = Model("Bogie", 3);
    AddPanel(Model("Wheel"));
    AddPart(bogie, 6, "Wheel", {0, 0, 0}, {0.5f, 0, 0});
    // The exclamation mark in front of the name turns the bogie half round. Its pivot lies at 2
    // less half the coach's length of 10, which gives the -3 in the expected place.
    AddPart(coach, cModelPart::Bogie, "!Bogie", {0, 2, 0});
    state_.renderValue1 = 0.25f;
    state_.renderValue5 = 1.0f;
    // The half turn of 3.141 is added to the bogie's own swing of 0.25 from renderValue1. Since
    // the bogie now faces the other way, its wheel must turn by -1.0 / 0.5 = -2.0 to roll in the
    // same direction as the others.
    RenderParts(coach, App(), 0, state_, 0, false, 0);
    ASSERT_EQ(Device().draws.size(), 1u);
    // The bogie counts no length of its own: its wheel sits on its pivot.
    const gfx::Matrix bogiePlace = gfx::Multiply(gfx::RotationY(0.25f + 3.141f), gfx::Translation(0, 0, -3));
    ExpectNear(Device().draws[0].world, gfx::Multiply(gfx::RotationX(-2.0f), bogiePlace));
    // The distance must have its old sign and value again after the bogie, or parts drawn later
    // would run backwards too.
    EXPECT_EQ(state_.renderValue5, 1.0f);
}

TEST_F(StockRendererTest, PanelsFacingAwayAndMissingModelsDrawNothing)
{
    cLibraryEntry& hut = Model("Hut", 0);
    AddPanel(hut, false);
    // The limit lies between 0.9 and 1.2 radians from the panel's unseen side, and -0.9 shows that
    // it holds to the left as well as to the right. At 3.141 the viewer is opposite and sees the
    // panel.
    struct Case
    {
        float viewAngle;
        bool drawn;
    } const cases[] = {{0.0f, false}, {0.9f, false}, {1.2f, true}, {3.141f, true}, {-0.9f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.viewAngle);
        Device().draws.clear();
        RenderParts(hut, App(), 0, state_, c.viewAngle, false, 0);
        EXPECT_EQ(Device().draws.size(), c.drawn ? 1u : 0u);
    }
    hut.GetParts().First()->faceFlags = cModelPart::DoubleSided;
    Device().draws.clear();
    RenderParts(hut, App(), 0, state_, 0, false, 0);
    EXPECT_EQ(Device().draws.size(), 1u);
    // A strip has two triangles fewer than vertices, so six vertices make four.
    EXPECT_EQ(Device().draws[0].primitiveCount, 4) << "six vertices";

    cLibraryEntry& shed = Model("Shed", 0);
    AddPart(shed, cModelPart::Component, "Nowhere", {1, 2, 3});
    // The transform is given a value other than identity, so that a part whose model cannot be
    // found would be noticed if it left its own place 1, 2, 3 behind.
    App().SetTransform(gfx::Translation(5, 6, 7));
    Device().draws.clear();
    RenderParts(shed, App(), 0, state_, 0, false, 0);
    EXPECT_TRUE(Device().draws.empty());
    ExpectNear(App().GetTransform(), gfx::Translation(5, 6, 7));
}

TEST_F(StockRendererTest, ModelsHoldingEachOtherAreDrawnOnceAndCountedOnce)
{
    cLibraryEntry& a = Model("A", 0);
    cLibraryEntry& b = Model("B", 0);
    AddPanel(a);
    AddPanel(b);
    // The two models form a ring. Drawing A reaches B, which reaches A again, and there the
    // drawing must stop instead of recursing until the stack runs out.
    AddPart(a, cModelPart::Component, "B", {0, 4, 0});
    AddPart(b, cModelPart::Component, "A", {0, 4, 0});
    RenderParts(a, App(), 0, state_, 0, false, 0);
    EXPECT_EQ(Device().draws.size(), 2u);
    // The recursion mark stays set after drawing, to be read and cleared by the caller, while
    // modelsDrawn must be empty again so that the same models can be drawn next time.
    EXPECT_EQ(state_.recursion, 1);
    EXPECT_TRUE(state_.modelsDrawn.empty());

    std::array<float, 3> low{};
    std::array<float, 3> high{};
    // B stands 4 along in A, and A again 4 along in B, so the inner origin lies at 4 + 4 = 8. The
    // box reaches that point, although the inner model's parts are not counted a second time.
    GetModelBounds(a, low, high);
    EXPECT_EQ(low, (std::array<float, 3>{-1, 0, 0}));
    // The inner model's box holds its origin, which B places 4 further on.
    EXPECT_EQ(high, (std::array<float, 3>{1, 8, 2}));
    state_.recursion = 0;
}

// Sides that cannot form a triangle give ratios beyond 1, such as 3.0 / 0.1 = 30. An arcsine or
// arccosine of that is not a number, and it would spread through the whole world matrix. Both
// parts must still be drawn.
TEST_F(StockRendererTest, RodsAndPantographsOutOfReachStayFinite)
{
    cLibraryEntry& loco = Model("Loco", 10);
    AddPanel(Model("Rod"));
    AddPanel(Model("Arm"));
    // A rod of 0.1 to a line 3 away, and an arm shorter than its reach.
    AddPart(loco, cModelPart::Motion2, "Rod", {0, 1, 0}, {0.1f, 3.0f, 0.0f});
    AddPart(loco, cModelPart::PanArm, "Arm", {0, 1, 0}, {0.5f, 0, 0});
    state_.renderValue7 = 8.0f;
    RenderParts(loco, App(), 0, state_, 0, false, 0);
    ASSERT_EQ(Device().draws.size(), 2u);
    for (const auto& draw : Device().draws)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_TRUE(std::isfinite(draw.world[r][c]));
}

TEST_F(StockRendererTest, IndexedTrianglesBeyondTheirVerticesAreSkipped)
{
    cLibraryEntry& mesh = Model("Mesh", 0);
    // The triangle list has no vertices of its own. It uses those of the VertexBuffer part added
    // before it, so the order of the two parts matters.
    cModelPart& source = AddPart(mesh, cModelPart::VertexBuffer);
    source.bufferVertices.resize(3);
    cModelPart& triangles = AddPart(mesh, cModelPart::TriangleList);
    triangles.triangleIndices = {0, 1, 2};
    RenderParts(mesh, App(), 0, state_, 0, false, 0);
    ASSERT_EQ(Device().draws.size(), 1u);
    EXPECT_TRUE(Device().draws[0].indexed);
    // Three vertices allow the indices 0 to 2, so 3 is one past the end. The part then draws
    // nothing, which keeps the device from reading outside the buffer.
    triangles.triangleIndices = {0, 1, 3};
    Device().draws.clear();
    RenderParts(mesh, App(), 0, state_, 0, false, 0);
    EXPECT_TRUE(Device().draws.empty());
}

TEST_F(LampGroupTest, APermissiveGroupSeesItsBitsOnlyWhileTheSignalIsOff)
{
    cLibraryEntry& lamp = Model("Lamp", 0);
    auto record = std::make_unique<cLampRecord>();
    // State S is the one whose colour is 0 0 0, and a black lamp is not drawn. P and the full stop
    // have colours, so a draw means that one of those was chosen.
    record->text = "fill 0 0 0 1 0 0 1 1 0 0 1 0\nstate P 0 255 0\nstate S 0 0 0\nstate . 255 0 0\n";
    record->unitScale = 1.0f;
    lamp.SetLamp(std::move(record));
    // Bit 0x8000 says that the signal is on and 0x0100 that it is permissive. With 0x8100 both are
    // set and the lamp stays dark, while 0x0100 alone lights it. The case 0x0000 has no bit at all
    // and is lit too.
    struct Case
    {
        std::uint16_t word;
        bool lit;
    } const cases[] = {{0x8100, false}, {0x8000, false}, {0x0100, true}, {0x0000, true}, {0x1000, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word);
        state_.renderFlag = c.word;
        Device().draws.clear();
        RenderParts(lamp, App(), 0, state_, 0, false, 0);
        EXPECT_EQ(Device().draws.size(), c.lit ? 1u : 0u);
    }
}

// The model editor reads a signal type's body (its fills and strips, not
// those of its lamp sections) into the type's parts and draws them; Vireon
// leaves them to the compiled cache.
TEST_F(SignalBodyTest, TheEditorReadsAndDrawsTheBodyOfASignalType)
{
    const std::filesystem::path file = folder_.Path() / "Post.sig";
    std::ofstream(file, std::ios::binary) << "name Post\r\nmetric\r\n"
                                             "fill 0 0 0 0 0 300 20 0 300 20 0 0 200 200 200\r\n"
                                             "strip 0 0 255\r\n0 0 0 0 -1 0\r\n0 0 10 0 -1 0\r\n10 0 0 0 -1 0\r\n10 0 10 0 -1 0\r\nendstrip\r\n"
                                             "lamp\r\nfill 0 0 280 0 0 290 10 0 290 10 0 280\r\n"
                                             "state . 255 0 0\r\n[end]\r\n"
                                             "fill 0 5 0 0 5 100 20 5 100 20 5 0 90 90 90\r\n";
    struct Case
    {
        ModelDialect dialect;
        std::size_t bodyParts;
    } const cases[] = {{ModelDialect::Vireon, 0}, {ModelDialect::Modelsmithy, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.dialect));
        SetLibraryModelDialect(c.dialect);
        const std::unique_ptr<cSignalType> type = cSignalType::FromFile(file);
        // The dialect holds for the whole library, so it is put back straight after reading. A
        // failed ASSERT below leaves the test at once and would otherwise leave Modelsmithy set.
        SetLibraryModelDialect(ModelDialect::Vireon);
        ASSERT_EQ(type->GetParts().Count(), c.bodyParts);
        ASSERT_NE(type->GetLamps(), nullptr) << "the lamp section is still a lamp";
        if (c.bodyParts == 0)
            continue;

        const cModelPart& panel = *type->GetParts().First();
        EXPECT_EQ(panel.kind, cModelPart::Fill);
        // Elements 2, 5, 8 and 11 are the heights of the four corners. The file has 0, 300, 300
        // and 0 in centimetres, so in metres they add up to 0 + 3 + 3 + 0 = 6.
        EXPECT_NEAR(panel.vertices[2] + panel.vertices[5] + panel.vertices[8] + panel.vertices[11], 6.0f, 1e-4f)
            << "metric corners";
        EXPECT_EQ(panel.next->kind, cModelPart::Strip);
        EXPECT_EQ(panel.next->stripVertices.Count(), 4u);

        Device().draws.clear();
        // The word 0x8000 matches no special state in the file, so the lamp takes its full stop
        // state and is drawn along with the body.
        RenderModel(*type, App(), 0, 0x8000, NoArmAngle, {});
        std::vector<int> counts;
        for (const auto& draw : Device().draws)
            counts.push_back(draw.primitiveCount);
        EXPECT_EQ(counts, (std::vector<int>{2, 2, 2, 2})) << "two panels, the strip and the lit lamp";
    }
}

TEST_F(SignalBodyTest, APlainPanelAfterAMetalOneHasItsOwnColourAgain)
{
    const std::filesystem::path file = folder_.Path() / "Post.sig";
    std::ofstream(file, std::ios::binary) << "name Post\r\nmetric\r\n"
                                             "fill 0 0 0 0 0 300 20 0 300 20 0 0\r\n"
                                             "fill 0 1 0 0 1 300 20 1 300 20 1 0 *brass\r\n"
                                             "fill 0 2 0 0 2 300 20 2 300 20 2 0\r\n";
    SetLibraryModelDialect(ModelDialect::Modelsmithy);
    const std::unique_ptr<cSignalType> type = cSignalType::FromFile(file);
    SetLibraryModelDialect(ModelDialect::Vireon);
    ASSERT_EQ(type->GetParts().Count(), 3u);
    Device().draws.clear();
    RenderModel(*type, App(), 0, 0x8000, NoArmAngle, {});
    ASSERT_EQ(Device().draws.size(), 3u);
    EXPECT_NEAR(Device().draws[1].material.diffuse.r, 0.6f, 1e-6) << "brass";
    // The first and third fills name no colour, so they must end up with equal materials. The
    // brass set on the device for the second would otherwise carry over to the third.
    EXPECT_EQ(Device().draws[2].material, Device().draws[0].material);
}

// A panel's texture coordinate record gives its k-th pair to its k-th
// corner, in the signal preview (body and arm) as in the stock preview,
// whatever order the strip draws the corners in.
TEST_F(SignalBodyTest, ATextureRecordGivesEachCornerItsOwnPair)
{
    // Corners 1 to 4 at heights 0, 3, 3, 0 m (and 4, 5, 5, 4 for the arm),
    // across 0, 0, 0.2, 0.2 m.
    const std::string pairs = " @ 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8\r\n";
    folder_.Write("signals/post.sig", "name Post\r\nmetric\r\nskin \"post.bmp\"\r\n"
                                      "fill 0 0 0 0 0 300 20 0 300 20 0 0" +
                                          pairs + "arm 0 0 0 x\r\nfill 0 0 400 0 0 500 20 0 500 20 0 400" +
                                          pairs);
    folder_.Write("Stock/panel.stk", "name Panel\r\nmetric\r\nfill 0 0 0 0 0 300 20 0 300 20 0 0 =" + pairs);
    // Modelsmithy has to be set for both reads, as the other dialect leaves the body of a signal
    // type unread. The same four pairs are written after an @ in the signal file and after an = in
    // the stock file.
    SetLibraryModelDialect(ModelDialect::Modelsmithy);
    const std::unique_ptr<cSignalType> post = cSignalType::FromFile(folder_.Path() / "signals/post.sig");
    StockIndex.Load();
    Device().draws.clear();
    RenderModel(*post, App(), 0, 0x8000, NoArmAngle, {});
    RenderParts(*StockIndex.FindModel("Panel"), App(), 0, state_, 0, false, 0);
    SetLibraryModelDialect(ModelDialect::Vireon);

    // As read, v counts from the texture's foot.
    const float recorded[4][2] = {{0.1f, 0.8f}, {0.3f, 0.6f}, {0.5f, 0.4f}, {0.7f, 0.2f}};
    // The names follow the order of drawing: RenderModel draws the signal's body and then its arm,
    // and RenderParts adds the stock panel. In the table above, v is 1 less the number in the
    // file, so 0.2 becomes 0.8.
    const char* const drawn[] = {"signal body", "signal arm", "stock panel"};
    ASSERT_EQ(Device().draws.size(), std::size(drawn));
    for (std::size_t d = 0; d < std::size(drawn); ++d)
    {
        SCOPED_TRACE(drawn[d]);
        const auto* vertices = reinterpret_cast<const dxVertex*>(Device().draws[d].stream0->Data());
        for (int n = 0; n < 4; ++n)
        {
            const dxVertex& vertex = vertices[n];
            // Works out the corner from the vertex's position, since the strip has its own order.
            // The remainder by 4 takes body heights 0 and 3 to 0 and 3 and arm heights 4 and 5 to
            // 0 and 1, so 0.5 parts low from high in both. Across, 0.1 lies between 0 and 0.2.
            const bool high = std::fmod(vertex.y, 4.0f) > 0.5f;
            const int corner = vertex.x < 0.1f ? (high ? 1 : 0) : (high ? 2 : 3);
            EXPECT_NEAR(vertex.u, recorded[corner][0], 1e-6) << "corner " << corner + 1;
            EXPECT_NEAR(vertex.v, recorded[corner][1], 1e-6) << "corner " << corner + 1;
        }
    }
}

TEST_F(SplineRendererTest, TexturesRepeatAlongTheCurveAndComponentsAreSpaced)
{
    // The number before the slash is the length one copy of the texture covers. Its sign is
    // dropped, and both 0 and a missing number give 1, so that later code can divide by it.
    EXPECT_EQ(ReadSplineTexture("-4/ballast.bmp").repeat, 4.0f);
    EXPECT_EQ(ReadSplineTexture("-4/ballast.bmp").name, "ballast.bmp");
    EXPECT_EQ(ReadSplineTexture("0/ballast.bmp").repeat, 1.0f) << "no repeat of nothing";
    EXPECT_EQ(ReadSplineTexture("ballast.bmp").repeat, 1.0f);

    cLibraryEntry& track = Model("Track", 0);
    cModelPart& ballast = AddPart(track, cModelPart::Fill, "", {-1, 0, 0}, {1, 0, 0});
    ballast.texture = TheTextureRegistry().Register("2/ballast.bmp", "");
    // The points coincide in pairs, so the curve barely moves near its ends. A direction taken
    // from a step of no length would divide by zero and give normals that are not numbers.
    RenderSpline(track, App(), 0, {0, -50, 0}, {0, -50, 0}, {0, 50, 0}, {0, 50, 0}, 25, state_);
    ASSERT_EQ(Device().draws.size(), 1u);
    const auto* vertices = reinterpret_cast<const dxVertex*>(Device().draws[0].stream0->Data());
    const int count = Device().draws[0].primitiveCount + 2;
    // The curve is 100 long and one copy of the texture covers 2, so v reaches 100 / 2 = 50 at the
    // last vertex. The count above adds 2 because a strip has two more vertices than triangles.
    EXPECT_NEAR(vertices[count - 1].v, 50.0f, 1e-3);
    for (int n = 0; n < count; ++n)
        EXPECT_TRUE(std::isfinite(vertices[n].nx) && std::isfinite(vertices[n].x)) << "steps of no length";

    // A scrolling texture moves on by a hundredth of its speed each frame.
    cLibraryEntry& belt = Model("Belt", 0);
    cModelPart& surface = AddPart(belt, cModelPart::Fill, "", {-1, 0, 0}, {1, 0, 0});
    // Element 3 is the speed and element 4 the offset, which the part itself keeps from frame to
    // frame. Two calls at speed 5 move it by 2 x 5 / 100 = 0.1.
    surface.textureCoordinates = std::make_unique<std::array<float, 8>>(std::array<float, 8>{0, 1, 0, 5, 0});
    RenderSpline(belt, App(), 0, {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, 25, state_);
    RenderSpline(belt, App(), 0, {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, 25, state_);
    EXPECT_NEAR((*surface.textureCoordinates)[4], 0.1f, 1e-6);

    cLibraryEntry& fence = Model("Fence", 0);
    AddPanel(Model("Post"));
    // For a component on a spline, vertices[1] is the spacing. Over 100 metres, 100 / 0.6 = 166.7
    // leaves room for 166 full steps, and the copy at the start makes 167.
    cModelPart& posts = AddPart(fence, cModelPart::Component, "Post", {0, 0.6f, 0});
    Device().draws.clear();
    RenderSpline(fence, App(), 0, {0, -50, 0}, {0, -20, 0}, {0, 20, 0}, {0, 50, 0}, 25, state_);
    EXPECT_EQ(Device().draws.size(), 167u);
    // A spacing of 0 would never advance along the curve, so it must end after one copy instead of
    // looping.
    posts.vertices[1] = 0.0f;
    Device().draws.clear();
    RenderSpline(fence, App(), 0, {0, -50, 0}, {0, -20, 0}, {0, 20, 0}, {0, 50, 0}, 25, state_);
    EXPECT_EQ(Device().draws.size(), 1u) << "no spacing places one copy";
}

TEST_F(MiniPreviewTest, StockStandsOnTrackOfItsGauge)
{
    // Yard alone has a gauge of 30. The others share gauge 1 and can only be told apart by name,
    // as the expected results require. The name is compared as a std::string because comparing two
    // character pointers would compare addresses.
    for (const char* name : {"Concrete", "Metre", "TwoFoot", "Road", "Yard"})
        folder_.Write(std::string("Track/") + name + ".stt",
                      std::string("name ") + name +
                          (name == std::string("Yard") ? "\ngauge 30\n" : "\ngauge 1\n"));
    TrackTypeList.Load();
    // The road flag goes before the gauge, as 1.435 gives Concrete without it and Road with it.
    // Yard is found by its gauge from the file, 30 x 0.03048 = 0.9144, and 0.75, which fits no
    // type, falls back to Concrete.
    struct Case
    {
        float gauge;
        bool road;
        const char* track;
    } const cases[] = {
        {1.435f, false, "Concrete"}, {1.0f, false, "Metre"},         {0.6f, false, "TwoFoot"},
        {1.435f, true, "Road"},      {30 * 0.03048f, false, "Yard"}, {0.75f, false, "Concrete"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gauge);
        cLibraryEntry model;
        model.SetGauge(c.gauge);
        model.isRoad = c.road ? 1 : 0;
        const cTrackType* track = cMiniPreview::TrackFor(model);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->GetName(), c.track);
    }
}

// The mini preview stands back as far as a model reaches: a model placed
// twice reaches as far as it stands at either place, in either order.
TEST_F(MiniPreviewTest, AModelPlacedTwiceIsFramedAtBothPlaces)
{
    // A shed 40 m long; each yard holds one at its origin and one 30 m on.
    folder_.Write("Scenery/shed.stc",
                  "name Shed\nmetric\nfill -100 -2000 0 100 -2000 0 100 2000 0 -100 2000 0 9 9 9\n");
    // The two yards differ in nothing but the order of their includes. If the first place met were
    // the only one counted, one of them would be framed too closely.
    folder_.Write("Scenery/yards.stc", "name Yard\nmetric\ninclude 0 0 0 Shed\ninclude 0 3000 0 Shed\n[end]\n"
                                       "name Yard 2\nmetric\ninclude 0 3000 0 Shed\ninclude 0 0 0 Shed\n");
    SetLibraryModelDialect(ModelDialect::Modelsmithy);
    SceneryIndex.Load();
    for (const char* yard : {"Yard", "Yard 2"})
    {
        SCOPED_TRACE(yard);
        Device().draws.clear();
        // A new preview for each yard starts from the same angle, so both are seen from the same
        // side.
        cMiniPreview preview;
        preview.DrawMiniPreview(App(), yard, 1);
        // The far shed reaches 30 + 20 = 50 metres. The small turn made by one draw moves its
        // origin sideways by about 30 x sin(0.01) = 0.3, which is why the check allows a whole
        // metre.
        ASSERT_EQ(Device().draws.size(), 2u);
        // The yard reaches 50 m along, and stands that far off.
        for (const auto& draw : Device().draws)
            EXPECT_NEAR(draw.world[3][0], 50.0f, 1.0f);
    }
    SetLibraryModelDialect(ModelDialect::Vireon);
}

TEST_F(MiniPreviewTest, ACompositionTurnsItsReversedVehiclesAndTurnsSlowly)
{
    cMiniPreview preview;
    EXPECT_EQ(preview.GetState().renderValue3, 6.0f);
    EXPECT_EQ(preview.GetState().renderValue4, 6.0f);
    cLibraryEntry& train = Model("Train", 0);
    train.SetComposition("A+!B");
    AddPanel(Model("A", 12));
    AddPanel(Model("B", 8));
    preview.DrawMiniPreview(App(), "Train", 0);
    ASSERT_EQ(Device().draws.size(), 2u);
    const double angle = preview.GetAngle();
    EXPECT_NEAR(angle, 0.01, 1e-9);
    const gfx::Vector3 first = Place(Device().draws[0].world);
    const gfx::Vector3 second = Place(Device().draws[1].world);
    // The second vehicle follows at the whole length of the first, 12, and not at the 10 between
    // their middles. The turning angle splits this step into a sine part along x and a cosine part
    // along z.
    EXPECT_NEAR(second.x - first.x, std::sin(angle) * 12, 1e-4);
    EXPECT_NEAR(second.z - first.z, std::cos(angle) * 12, 1e-4);
    // A sits turned half round against the way it runs; B, reversed, not.
    ExpectNear(Device().draws[0].world, gfx::Multiply(gfx::RotationY(static_cast<float>(angle + 3.141)),
                                                      gfx::Translation(first.x, 0, first.z)));
    ExpectNear(Device().draws[1].world, gfx::Multiply(gfx::RotationY(static_cast<float>(angle)),
                                                      gfx::Translation(second.x, 0, second.z)));

    // At 0.01 a draw, 401 draws would add up to 4.01, so the angle can stay under 3.141 only by
    // starting again from the negative side.
    for (int frame = 0; frame < 400; ++frame)
        preview.DrawMiniPreview(App(), "Nothing", 0);
    EXPECT_LE(preview.GetAngle(), 3.141);
    EXPECT_GT(preview.GetAngle(), -3.2);
}

} // namespace
