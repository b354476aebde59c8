/*
 * Exercises the preview scene as its window uses it: scroll bars, cab views, track, lighting, test
 * controls, overlay texts and the picture capture. Some tests call one step of the scene directly,
 * others paint whole frames through UpdateFrame and look at the recording device afterwards. The
 * scene keeps its own state between paints, which the capture depends on, as it moves on with the
 * frames until it has read a picture and a mask. Camera, light and background are set on the app
 * that the fixture shares with the scenes of a test.
 */
#include "editor/preview/PreviewScene.h"
#include "editor/preview/FillOutline.h"
#include "editor/preview/PreviewCapture.h"
#include "editor/preview/PreviewTestControls.h"
#include "platform/core/SettingsStore.h"
#include "tests/editor/preview/PreviewFixture.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gfx = platform::gfx;

namespace
{

// Reads the translation row of a world matrix, which is where the model's own origin ends up.
gfx::Vector3 PlaceOf(const gfx::Matrix& world)
{
    return {world[3][0], world[3][1], world[3][2]};
}

// Adds to the shared fixture a way to paint a frame and a small set of track types. It holds no
// state of its own.
class PreviewSceneTest : public PreviewFixture
{
protected:
    // One frame of the scene as the window paints it.
    void Paint(cPreviewScene& scene, const CaptureReader& reader = {},
               const cPreviewScene::OverlayDrawer& overlay = {})
    {
        // The app has to be marked ready before a frame is drawn. The true passed on marks a real
        // paint, and without it the scene leaves out texts and overlay.
        App().ready = 1;
        scene.UpdateFrame(App(), true, reader, overlay);
    }

    // Writes the files first and loads them last, as the list is filled from what is on disk at
    // that moment. Only Yard can be found by its gauge, because the other three share gauge 1.
    void WriteTrackTypes()
    {
        const std::pair<const char*, const char*> types[] = {{"Concrete", "gauge 1\n"},
                                                             {"Metre", "gauge 1\n"},
                                                             {"TwoFoot", "gauge 1\n"},
                                                             {"Yard", "gauge 30\n"}};
        for (const auto& [name, gauge] : types)
            folder_.Write(std::string("Track/") + name + ".stt", std::string("name ") + name + "\n" + gauge);
        TrackTypeList.Load();
    }
};

TEST_F(PreviewSceneTest, ANewPreviewStartsWithItsBarsAndScrollsWithinTheirRanges)
{
    cPreviewScene scene("Coach", cPreviewScene::Stock);
    EXPECT_EQ(scene.rotation.pos, 16);
    EXPECT_EQ(scene.elevation.pos, -5);
    EXPECT_EQ(scene.distance.pos, 250);
    EXPECT_EQ(scene.lightingLevel, 2);

    using Code = PreviewScrollBar::Code;
    // Both bars take the same code, which shows what depends on their ranges. A page is 10, so 16
    // goes to 6 or 26 and -5 to -15 or 5. A thumb at 33 fits the rotation but is held at 18 for
    // the elevation, and -50 is held at -40 and -18. Top moves the rotation to -31, short of its
    // lowest value of -40.
    struct Case
    {
        Code code;
        int thumb;
        int rotation;
        int elevation;
    } const cases[] = {
        {Code::LineUp, 0, 15, -6},  {Code::LineDown, 0, 17, -4},  {Code::PageUp, 0, 6, -15},
        {Code::PageDown, 0, 26, 5}, {Code::Top, 0, -31, -18},     {Code::Bottom, 0, 31, 18},
        {Code::Thumb, 33, 33, 18},  {Code::Thumb, -50, -40, -18}, {Code::Other, 7, 16, -5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.code));
        // Copies are scrolled, so that each case starts from 16 and -5 and not from where the last
        // one ended.
        PreviewScrollBar rotation = scene.rotation;
        PreviewScrollBar elevation = scene.elevation;
        rotation.Scroll(c.code, c.thumb);
        elevation.Scroll(c.code, c.thumb);
        EXPECT_EQ(rotation.pos, c.rotation);
        EXPECT_EQ(elevation.pos, c.elevation);
    }
}

TEST_F(PreviewSceneTest, CabViewsTurnEachOtherOffAndSignalsKeepTheOrbitCamera)
{
    cLibraryEntry& coach = Model("Coach", 20);
    coach.cabPositions[0] = {0.5f, 2.0f, 3.0f};
    coach.cabPositions[1] = {-0.5f, 18.0f, 3.0f};
    cPreviewScene scene("Coach", cPreviewScene::Stock);
    scene.ToggleCab(2);
    // The rotation is moved away from 0 while the second cab is shown, so that the check below can
    // tell that changing cabs sets it back.
    scene.rotation.pos = 12;
    scene.ToggleCab(1);
    EXPECT_TRUE(scene.cab1);
    EXPECT_FALSE(scene.cab2);
    EXPECT_EQ(scene.rotation.pos, 0);
    scene.DrawScene(App());
    // Cab positions are given as across, along and height. The eye swaps the last two and measures
    // the length from the middle of the coach: 2.0 - 20 / 2 = -8. From the first cab the view runs
    // towards negative z.
    EXPECT_EQ(App().cameraPos, (gfx::Vector3{0.5f, 3.0f, 2.0f - 10.0f}));
    EXPECT_NEAR(App().lookAtPos.z, -100.0f, 1e-4);
    scene.ToggleCab(1);
    EXPECT_FALSE(scene.cab1);

    // A signal has no cab: the eye stays on its orbit, 25 m away.
    cPreviewScene signal("Home", cPreviewScene::Signal);
    signal.ToggleCab(1);
    signal.DrawScene(App());
    const gfx::Vector3 eye = App().cameraPos;
    // The distance is taken over x and z, leaving out the height of the eye.
    EXPECT_NEAR(std::sqrt(eye.x * eye.x + eye.z * eye.z), 25.0f, 1e-3);
    EXPECT_EQ(App().lookAtPos, (gfx::Vector3{0, 1, 0}));
}

TEST_F(PreviewSceneTest, TheTrackUnderAModelFollowsItsGauge)
{
    WriteTrackTypes();
    // Gauge 1.0 gives Metre under scenery but Concrete under a signal, so the kind of preview
    // counts as well as the gauge. The values 0.75 and 1.45 match no type and fall back to
    // Concrete, while 30 x 0.03048 finds Yard by the gauge in its file.
    struct Case
    {
        int kind;
        float gauge;
        const char* track;
    } const cases[] = {
        {cPreviewScene::Scenery, 1.0f, "Metre"},   {cPreviewScene::Stock, 1.435f, "Concrete"},
        {cPreviewScene::Stock, 0.6f, "TwoFoot"},   {cPreviewScene::Stock, 30 * 0.03048f, "Yard"},
        {cPreviewScene::Stock, 0.75f, "Concrete"}, {cPreviewScene::Scenery, 30 * 0.03048f, "Yard"},
        {cPreviewScene::Stock, 1.45f, "Concrete"}, {cPreviewScene::Signal, 1.0f, "Concrete"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.gauge);
        cLibraryEntry model;
        model.SetGauge(c.gauge);
        cPreviewScene scene("Model", c.kind);
        EXPECT_EQ(scene.TrackUnderModel(&model), nullptr) << "no track until asked for";
        scene.trackUnderModel = true;
        const cTrackType* track = scene.TrackUnderModel(&model);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->GetName(), c.track);
    }
    // With the list emptied, even the fallback type is gone. Callers must therefore be ready for a
    // null track although trackUnderModel is on.
    TrackTypeList.Clear();
    cPreviewScene bare("Model", cPreviewScene::Stock);
    bare.trackUnderModel = true;
    EXPECT_EQ(bare.TrackUnderModel(nullptr), nullptr) << "no type, no track";
}

TEST_F(PreviewSceneTest, ACompositionDrawsItsVehiclesInARowTheReversedOneTurned)
{
    cLibraryEntry& train = Model("Train", 0);
    // Both the plus sign and the ampersand part the vehicles, and an exclamation mark reverses the
    // one it precedes. Nowhere has no model and is passed over.
    train.SetComposition("A+Nowhere+!B&C");
    AddPanel(Model("A", 12));
    AddPanel(Model("B", 8));
    AddPanel(Model("C", 10));
    cPreviewScene scene("Train", cPreviewScene::Stock);
    Device().draws.clear();
    scene.DrawScene(App());
    // The opaque pass draws the panels, the glass pass nothing.
    ASSERT_EQ(Device().draws.size(), 3u);
    // The places are the middles of the vehicles. A, 12 long, covers -9 to 3, B covers the next 8
    // from 3 to 11, and C the next 10 from 11 to 21, which puts their middles at -3, 7 and 16.
    const float offsets[3] = {-3.0f, 3.0f + 4.0f, 3.0f + 8.0f + 5.0f};
    for (int vehicle = 0; vehicle < 3; ++vehicle)
    {
        SCOPED_TRACE(vehicle);
        const gfx::Matrix& world = Device().draws[static_cast<std::size_t>(vehicle)].world;
        EXPECT_NEAR(PlaceOf(world).z, offsets[vehicle], 1e-4) << "a missing name leaves no gap";
        // Only the reversed vehicle keeps its own way round.
        EXPECT_NEAR(world[0][0], vehicle == 1 ? 1.0f : -1.0f, 1e-3);
    }
    // The vehicles' places must not stay behind in the app's transform, or whatever is drawn next
    // would be moved with them.
    EXPECT_EQ(App().GetTransform(), gfx::Identity());
    // The missing vehicle adds no length: 12 + 8 + 10 = 30.
    EXPECT_NEAR(cPreviewScene::CaptureLength(train), 30.0f, 1e-5);
}

TEST_F(PreviewSceneTest, LightingLevelsReachTheDeviceLight)
{
    // With directional light, the level sets diffuse and specular alike, and ambient is half of
    // that: 0.9 gives 0.45. Without it, level 1 gives a diffuse of 0.8 instead of 0.4, and the
    // ambient of the whole scene is brighter.
    struct Case
    {
        bool directional;
        int level;
        float diffuse;
        float specular;
        float ambient;
        std::uint32_t worldAmbient;
    } const cases[] = {
        {true, 0, 0.05f, 0.05f, 0.025f, 0x202020},
        {true, 1, 0.4f, 0.4f, 0.2f, 0x202020},
        {true, 2, 0.9f, 0.9f, 0.45f, 0x202020},
        {false, 1, 0.8f, 0.9f, 0.8f, 0x505050},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.directional << " " << c.level);
        cPreviewScene scene("Coach", cPreviewScene::Stock);
        scene.directionalLighting = c.directional;
        scene.lightingLevel = c.level;
        scene.ApplySceneSettings(App());
        const gfx::Light light = Device().GetLight(0);
        EXPECT_NEAR(light.diffuse.g, c.diffuse, 1e-6);
        EXPECT_NEAR(light.specular.b, c.specular, 1e-6);
        EXPECT_NEAR(light.ambient.r, c.ambient, 1e-6);
        EXPECT_EQ(light.direction, (gfx::Vector3{1, -1, 0.5f}));
        EXPECT_TRUE(Device().IsLightEnabled(0));
        EXPECT_FALSE(Device().IsLightEnabled(1)) << "the scene set again keeps one light";
        // The top byte is masked out, so the comparison covers red, green and blue alone.
        EXPECT_EQ(Device().GetRenderState(gfx::RenderState::Ambient) & 0xFFFFFF, c.worldAmbient);
        EXPECT_EQ(App().background, 0x008080u);
        EXPECT_EQ(App().fieldOfView, 0.6282f);
        EXPECT_EQ(App().nearPlane, 0.5f);
    }
}

TEST_F(PreviewSceneTest, TestControlsSetTheFramesModelState)
{
    // The sliders rest at 50, 50 and 0, which gives the same state as having none. The first turns
    // the bogies in opposite ways, (100 - 50) / 100 = 0.5 and -0.5, and shifts sideways by 50 -
    // 100 = -50. The second lowers the wire as it grows, (100 - 50) / 10 = 5, and the third is the
    // door opening itself.
    struct Case
    {
        std::optional<PreviewSliders> sliders;
        float frontBogie;
        float rearBogie;
        float wire;
        float lateral;
        float door;
    } const cases[] = {
        {std::nullopt, 0, 0, 5, 0, 0},
        {PreviewSliders{50, 50, 0}, 0, 0, 5, 0, 0},
        {PreviewSliders{50, 0, 0}, 0, 0, 10, 0, 0},
        {PreviewSliders{50, 100, 0}, 0, 0, 0, 0, 0},
        {PreviewSliders{100, 50, 30}, 0.5f, -0.5f, 5, -50, 30},
    };
    for (const Case& c : cases)
    {
        cModelState state;
        // Starts with a bit set, to show that the call clears the signal word as well as filling
        // in the other values.
        state.renderFlag = 0x8000;
        SetPreviewModelState(state, 25, c.sliders ? &*c.sliders : nullptr);
        EXPECT_FLOAT_EQ(state.renderValue1, c.frontBogie);
        EXPECT_FLOAT_EQ(state.renderValue2, c.rearBogie);
        EXPECT_FLOAT_EQ(state.renderValue3, c.wire);
        EXPECT_FLOAT_EQ(state.renderValue4, c.wire);
        EXPECT_FLOAT_EQ(state.renderValue6, c.lateral);
        EXPECT_FLOAT_EQ(state.doorPosition, c.door);
        // This value comes from the 25 passed in, divided by 10, and does not depend on the
        // sliders.
        EXPECT_FLOAT_EQ(state.renderValue5, 2.5f);
        EXPECT_EQ(state.renderFlag, 0);
    }
}

TEST_F(PreviewSceneTest, SignalAspectsPackIntoTheStateWord)
{
    // A plain enum is used so that its values, 0 to 6, can index the aspect arrays directly. Their
    // order must match the order of the rows there.
    enum Row
    {
        On,
        Caution,
        Caution2,
        Shunt,
        NoRoute,
        Junction,
        Junction2
    };
    // This signal fills the high byte and the next signal the low byte with the same bit pattern.
    // On is 0x80 and Caution 0x10, so both for this signal and On for the next give 0x9000 +
    // 0x0080 = 0x9080. The permissive flag uses the lowest bit of the high byte, 0x0100.
    struct Case
    {
        std::vector<Row> thisSignal;
        std::vector<Row> nextSignal;
        bool permissive;
        std::uint16_t word;
    } const cases[] = {
        {{}, {}, false, 0x0000},
        {{Junction}, {Caution2}, false, 0x4008},
        {{On, Caution}, {On}, false, 0x9080},
        {{}, {}, true, 0x0100},
        {{Junction2, Shunt, NoRoute}, {Junction2, Shunt, NoRoute}, false, 0x2626},
    };
    for (const Case& c : cases)
    {
        SignalAspects aspects;
        for (const Row row : c.thisSignal)
            aspects.thisSignal[row] = true;
        for (const Row row : c.nextSignal)
            aspects.nextSignal[row] = true;
        aspects.permissive = c.permissive;
        EXPECT_EQ(SignalStateWord(aspects), c.word);
    }
}

TEST_F(PreviewSceneTest, ModelsHoldingEachOtherWarnAndBeepOncePerFrame)
{
    cLibraryEntry& a = Model("A", 0);
    cLibraryEntry& b = Model("B", 0);
    AddPanel(a);
    AddPart(a, cModelPart::Component, "B", {0, 4, 0});
    AddPart(b, cModelPart::Component, "A", {0, 4, 0});
    cPreviewScene scene("A", cPreviewScene::Stock);
    for (int frame = 1; frame <= 3; ++frame)
    {
        Paint(scene);
        // The beep count runs on, so it equals the frame number only if a frame beeps once,
        // however often the ring is met while it is drawn.
        EXPECT_EQ(host_.Beeps(), frame);
        EXPECT_EQ(cPreviewScene::recursionWarning, 1);
    }
    // No model is called B2, and painting this scene must take the warning back. The flag is
    // static, shared by the scenes, so it would otherwise still tell of the ring in A and B.
    cPreviewScene plain("B2", cPreviewScene::Stock);
    Paint(plain);
    EXPECT_EQ(host_.Beeps(), 3);
    EXPECT_EQ(cPreviewScene::recursionWarning, 0);
}

TEST_F(PreviewSceneTest, TextsAndTheOverlayAreDrawnThroughTheDeviceOnPaintsOnly)
{
    Model("Coach", 10);
    cPreviewScene scene("Coach", cPreviewScene::Stock);
    scene.selectionOverlay = true;
    // The -1 cannot be a model's length, so it shows whether the overlay was called at all. A real
    // call passes the length of the coach, 10.
    float overlayLength = -1;
    const auto overlay = [&](dxD3DApp&, float length) { overlayLength = length; };
    App().ready = 1;
    scene.UpdateFrame(App(), false, {}, overlay);
    EXPECT_TRUE(Device().screenImages.empty());
    EXPECT_EQ(overlayLength, -1.0f);
    Paint(scene, {}, overlay);
    // The draw time with the distance, and the model's name with its parts.
    ASSERT_EQ(Device().screenImages.size(), 2u);
    EXPECT_EQ(Device().screenImagePlaces[0].first, 30);
    const std::vector<cPreviewScene::OverlayText> texts = scene.OverlayTexts();
    ASSERT_EQ(texts.size(), 2u);
    // The number after the name is the count of parts, and this model was given none.
    EXPECT_EQ(texts[1].text, "Coach 0");
    EXPECT_EQ(std::pair(texts[1].x, texts[1].y), std::pair(30, 70));
    EXPECT_EQ(overlayLength, 10.0f);

    // A window without height draws nothing at all.
    platform::gfx::RecordingSurface flat(200, 0);
    cDX flatDx(0, 0);
    flatDx.Create(factory_, flat);
    // The second app is marked ready too, so that the missing height is the only reason for
    // drawing nothing. A height of 0 would also make the ratio of width to height a division by
    // zero.
    flatDx.GetApp()->ready = 1;
    scene.UpdateFrame(*flatDx.GetApp(), true, {}, overlay);
    auto& flatDevice = static_cast<gfx::RecordingDevice&>(flatDx.GetApp()->Device());
    EXPECT_TRUE(flatDevice.draws.empty());
    EXPECT_TRUE(flatDevice.screenImages.empty());
}

TEST_F(PreviewSceneTest, TheOverlayOutlinesFillsAndSkipsCornersBehindTheEye)
{
    App().SetCameraPos(0, 0, -10);
    App().SetLookAtPos(0, 0, 0);
    App().FrameMove(0);
    Device().screenImages.clear();
    // The fill is not marked as metric, so its 30 units come to about 0.9 metres, which is the
    // corner looked up below.
    DrawFillOutlines(App(), SelectedFillCorners("fill -30/0/-30 -30/0/30 30/0/30 30/0/-30", 0.0f));
    ASSERT_EQ(Device().screenImages.size(), 1u);
    const gfx::Image& image = Device().screenImages[0];
    const auto [left, top] = Device().screenImagePlaces[0];
    // Corner (0.9, 0.9) lies right of and above the middle of the window.
    const std::optional<gfx::Vector3> corner = ProjectToWindow(App(), 0.9f, 0.9f, 0.0f);
    ASSERT_TRUE(corner);
    // The image covers just a part of the window, so its place is taken off the window position
    // before the pixel is read. The outline is opaque magenta.
    EXPECT_EQ(image.At(static_cast<int>(corner->x) - left, static_cast<int>(corner->y) - top), 0xFFFF00FFu);
    EXPECT_EQ(image.At(100 - left, 100 - top), 0u) << "only the outline is drawn";

    // All four corners behind the eye: nothing to draw.
    Device().screenImages.clear();
    // The second number of a corner is its place along, which becomes z. At -20 it lies behind the
    // eye, which stands at -10 and looks towards 0.
    DrawFillOutlines(App(), {{OverlayCorner{0, -20, 0}, OverlayCorner{1, -20, 0}, OverlayCorner{1, -20, 1},
                              OverlayCorner{0, -20, 1}}});
    EXPECT_TRUE(Device().screenImages.empty());
    EXPECT_FALSE(ProjectToWindow(App(), 0, 0, -20));
}

TEST_F(PreviewSceneTest, CaptureRectanglesAreOrderedAndClampedAndNamesChecked)
{
    // The window is 200 by 100. Two points at 300 and 400 are both held at 200, which leaves no
    // width and so no rectangle. NAN needs a refusal of its own, because its comparisons are false
    // and a clamp may let it through.
    struct Case
    {
        gfx::Vector3 a;
        gfx::Vector3 b;
        std::optional<CaptureRect> rect;
    } const cases[] = {
        {{10, 20, 0}, {50, 60, 0}, CaptureRect{10, 20, 50, 60}},
        {{50, 60, 0}, {10, 20, 0}, CaptureRect{10, 20, 50, 60}},
        {{50, 20, 0}, {10, 60, 0}, CaptureRect{10, 20, 50, 60}},
        {{-30, -5, 0}, {500, 70, 0}, CaptureRect{0, 0, 200, 70}},
        {{10, 20, 0}, {10, 60, 0}, std::nullopt},
        {{300, 20, 0}, {400, 60, 0}, std::nullopt},
        {{NAN, 20, 0}, {40, 60, 0}, std::nullopt},
    };
    for (const Case& c : cases)
    {
        const std::optional<CaptureRect> rect = CaptureRectangle(c.a, c.b, 200, 100);
        ASSERT_EQ(rect.has_value(), c.rect.has_value());
        if (rect)
        {
            EXPECT_EQ((std::array{rect->left, rect->top, rect->right, rect->bottom}),
                      (std::array{c.rect->left, c.rect->top, c.rect->right, c.rect->bottom}));
        }
    }

    // Two full stops are refused even inside a name, as in x..y, and so are control characters.
    for (const char* name : {"", "a/b", "a\\b", "..", "x..y", "tab\there", "bell\x07"})
        EXPECT_TRUE(IsUnsafeCaptureName(name)) << name;
    // A single leading full stop is allowed. Where char is signed, the byte E9 is negative, so a
    // simple test for values below a space would wrongly refuse that name.
    for (const char* name : {"Class 37", "Maroon Coach", "caf\xE9", ".hidden"})
        EXPECT_FALSE(IsUnsafeCaptureName(name)) << name;
    // The folders lie below the user's data folder until set.
    platform::ProgramSettingsStore() = platform::SettingsStore();
    const ScopedEnvironment data("XDG_DATA_HOME", folder_.Path().string());
    EXPECT_EQ(CaptureImageFolder(), folder_.Path() / "Tallowind" / "Captures");
    EXPECT_EQ(CaptureMaskFolder(), folder_.Path() / "Tallowind" / "Masks");
    platform::Bitmap bitmap(4, 4, 24);
    // The test does not create the Captures folder itself, so saving has to work although it was
    // not there.
    EXPECT_TRUE(SaveCapture(bitmap, CaptureImageFolder(), "Class 37.bmp"));
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "Tallowind" / "Captures" / "Class 37.bmp"));
    EXPECT_FALSE(SaveCapture(bitmap, folder_.Path(), "../escape.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder_.Path().parent_path() / "escape.bmp"));
    EXPECT_NE(host_.LastMessage().text.find("cannot name a capture file"), std::string::npos);
}

TEST_F(PreviewSceneTest, TheCaptureZoomsInStepsAndEndsWhereItStopped)
{
    Model("Coach", 10);
    cPreviewScene scene("Coach", cPreviewScene::Stock);
    scene.StartCapture();
    EXPECT_EQ(scene.GetCaptureDistance(), 125.0f);
    std::vector<CaptureRect> read;
    // The reader notes the rectangle and returns no bitmap. A failed read must not hold up the
    // capture, which still goes on to its mask and its end.
    const CaptureReader reader = [&](const CaptureRect& rect) -> std::optional<platform::Bitmap>
    {
        read.push_back(rect);
        return std::nullopt;
    };
    int frames = 0;
    // The limit of 500 frames keeps a zoom that never settles from hanging the test. While it is
    // zooming, the scene asks for another paint after each frame, as nothing else would drive it
    // on.
    while (scene.IsCapturing() && scene.GetCaptureStep() == 0 && frames < 500)
    {
        Paint(scene, reader);
        EXPECT_TRUE(scene.TakeRedrawRequest());
        ++frames;
    }
    // The frame that settles takes the picture on black.
    ASSERT_EQ(scene.GetCaptureStep(), 2);
    EXPECT_EQ(read.size(), 1u);
    EXPECT_EQ(App().background, 0x000000u);
    // 15 m at the origin now stand about 150 pixels high.
    const std::optional<gfx::Vector3> foot = ProjectToWindow(App(), 0, 0, 0);
    const std::optional<gfx::Vector3> head = ProjectToWindow(App(), 0, 15, 0);
    ASSERT_TRUE(foot && head);
    // Window y grows downwards, so the foot has the larger value and the difference is positive.
    EXPECT_NEAR(foot->y - head->y, 150.0f, 2.0f);
    const float settled = scene.GetCaptureDistance();

    // The first paint after the picture sets up the mask, on white and with maskMode on, and the
    // next one ends the capture and turns the mode off again. No second zoom takes place, so the
    // mask lines up with the picture.
    Paint(scene, reader);
    EXPECT_EQ(scene.GetCaptureStep(), 3);
    EXPECT_TRUE(App().maskMode);
    EXPECT_EQ(App().background, 0xFFFFFFu);
    Paint(scene, reader);
    EXPECT_FALSE(scene.IsCapturing());
    EXPECT_FALSE(App().maskMode);
    EXPECT_EQ(read.size(), 2u) << "the picture and the mask";
    EXPECT_EQ(scene.GetCaptureDistance(), settled);

    // A model no index holds ends the capture at its first step.
    cPreviewScene missing("Nowhere", cPreviewScene::Stock);
    missing.StartCapture();
    for (int frame = 0; frame < 500 && missing.IsCapturing(); ++frame)
        Paint(missing, reader);
    EXPECT_FALSE(missing.IsCapturing());
    // The reader is shared with the capture above, so a count still at 2 shows that the missing
    // model had nothing read.
    EXPECT_EQ(read.size(), 2u);
}

} // namespace
