#include "signalling/LeverFrame.h"

#include "features/draw/SceneFeatureDrawer.h"
#include "render/RenderObject.h"
#include "render/ViewKeys.h"
#include "signalling/Panel.h"
#include "signalling/PanelElement.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/signalling/SignalBoxLibrary.h"

#include <cmath>
#include <utility>
#include <vector>

namespace
{

// The view looks north along +y from 2 m above `Base`; a signal box with a
// frame of four spare levers stands 20 m ahead.
class LeverFrameDrawingTest : public HeadlessTrackView
{
protected:
    static constexpr float Base = 20000.0f;

    LeverFrameDrawingTest()
    {
        view.Init();
        view.SetCamera(Base, 2.0f, Base, 0.0f, 0.0f, 10.0f);
        view.GetDevice()->UpdateProjection();
        box = &SignalBoxLibrary::AddItem(document, "Test Box", Base, Base + 20.0f);
        frame = new cLeverFrame(&document, Base, Base + 20.0f);
        frame->AttachToSignalBoxHere();
        frame->SetLeverCount(4);
    }

    void Draw()
    {
        Device().draws.clear();
        SceneFeatureDrawer drawer(&view, view.GetDevice());
        frame->BuildGeometry(drawer, 0, nullptr);
    }

    // Where the draws put their objects: across (east), up and ahead of the
    // camera, one entry for each run of draws at one place.
    std::vector<std::array<float, 3>> Placed()
    {
        std::vector<std::array<float, 3>> placed;
        for (const platform::gfx::RecordingDevice::Draw& draw : Device().draws)
        {
            const std::array<float, 3> at{draw.world[3][0], draw.world[3][1], draw.world[3][2]};
            if (placed.empty() || placed.back() != at)
                placed.push_back(at);
        }
        return placed;
    }

    SignalBoxLibrary library;
    cSceneryItem* box = nullptr;
    cLeverFrame* frame = nullptr;
};

TEST_F(LeverFrameDrawingTest, LeversStandInARowAlongTheFrameWithTheirNumbers)
{
    Draw();
    const std::vector<std::array<float, 3>> placed = Placed();
    ASSERT_EQ(placed.size(), 4u);
    const float along[] = {-0.30f, -0.15f, 0.0f, 0.15f};
    for (int lever = 0; lever < 4; ++lever)
    {
        SCOPED_TRACE(lever);
        // 1 m off the box's middle, their feet 1.5 m below its floor.
        EXPECT_NEAR(placed[lever][0], 1.0f, 1e-4f);
        EXPECT_NEAR(placed[lever][1], 1.5f, 1e-4f);
        EXPECT_NEAR(placed[lever][2], 20.0f + along[lever], 1e-4f);
        // Each lever got its number plate once, and a place to be clicked.
        const int plate = frame->GetLever(lever)->labelObject;
        ASSERT_GE(plate, 0);
        EXPECT_NE(view.GetDevice()->GetTextureCache().GetName(plate).find(std::to_string(lever + 1)),
                  std::string::npos);
        EXPECT_GE(frame->GetLever(lever)->screenX, 0);
    }
    const int plate = frame->GetLever(2)->labelObject;
    Draw();
    EXPECT_EQ(frame->GetLever(2)->labelObject, plate);

    // Five levers reach as far on the other side.
    frame->SetLeverCount(5);
    Draw();
    ASSERT_EQ(Placed().size(), 5u);
    EXPECT_NEAR(Placed()[4][2], 20.3f, 1e-4f);
}

TEST_F(LeverFrameDrawingTest, AFarFrameIsNeitherDrawnNorLitUnlessTheCameraIsInItsBox)
{
    Draw();
    const int lamp = frame->GetLamp();
    ASSERT_NE(lamp, 0);
    EXPECT_TRUE(Device().IsLightEnabled(lamp));
    // Placed from the second frame on.
    Draw();
    EXPECT_EQ(frame->GetLamp(), lamp);
    EXPECT_NEAR(Device().GetLight(lamp).position.y, 5.0f, 1e-4f);

    Device().LightEnable(0, true);
    box->SetPosition(Base, Base + 300.0f, 0.0f);
    Draw();
    EXPECT_TRUE(Placed().empty());
    EXPECT_EQ(frame->GetLamp(), 0);
    EXPECT_FALSE(Device().IsLightEnabled(lamp));
    // With no lamp left there is nothing to switch off: the sun (light 0)
    // stays on.
    Draw();
    EXPECT_TRUE(Device().IsLightEnabled(0));

    view.SetCabViewMode(ViewCamera::LeverFrame);
    Draw();
    EXPECT_EQ(Placed().size(), 4u);
    EXPECT_NE(frame->GetLamp(), 0);
}

TEST_F(LeverFrameDrawingTest, AFrameOutsideASignalBoxIsNotDrawn)
{
    // Drawn in its box first, so that it has a lamp lit to put out.
    Draw();
    const int lamp = frame->GetLamp();
    ASSERT_NE(lamp, 0);
    ASSERT_TRUE(Device().IsLightEnabled(lamp));

    frame->SetSignalBox(&SignalBoxLibrary::AddItem(document, "Missing Model", Base, Base + 10.0f));
    Draw();
    EXPECT_TRUE(Placed().empty());
    EXPECT_EQ(frame->GetLamp(), 0);
    EXPECT_FALSE(Device().IsLightEnabled(lamp));
}

TEST_F(LeverFrameDrawingTest, TheBoxDiagramShowsOnItsBoardAndDeletedSectionsLetGoOfTheirBands)
{
    auto owned = std::make_unique<cPanel>(&document, "Diagram");
    cPanel* panel = owned.get();
    document.AddPanel(std::move(owned));
    cPanelElement& section = panel->AddElement(
        std::make_unique<cPanelElement>(panel, cPanelElement::TrackSection, PanelRect{0, 0, 100, 0}));
    panel->ComputeExtent();
    frame->SetPanelName("Diagram");
    Draw();
    ASSERT_NE(panel->GetBoardObject(), nullptr);
    ASSERT_NE(section.GetBandObject(), nullptr);
    // The box turned by 0: the board faces across the view, a quarter turn
    // round from the box.
    EXPECT_NEAR(panel->GetBoardObject()->GetRotation(1), 3.14159265 / 2.0, 1e-6);

    const int queued = view.GetLinkBuildQueue().GetDeleteQueueCount();
    panel->DeleteElement(&section);
    EXPECT_EQ(view.GetLinkBuildQueue().GetDeleteQueueCount(), queued + 1);
}

} // namespace

namespace
{

TEST_F(LeverFrameDrawingTest, TheCameraStandsWhereTheBoxModelPutsEachView)
{
    view.OpenLeverFrame(frame, 2);
    // "View2W" 1.2 m across the box, "View2L" 0.5 m along it, the eye 1.7 m
    // above the floor, looking the way "View2A" turns it (east).
    const ViewCamera& camera = view.GetCamera();
    EXPECT_EQ(camera.mode, ViewCamera::LeverFrame);
    EXPECT_NEAR(camera.eye[0], Base + 1.2f, 1e-3f);
    EXPECT_NEAR(camera.eye[1], 4.7f, 1e-4f);
    EXPECT_NEAR(camera.eye[2], Base + 20.5f, 1e-3f);
    EXPECT_NEAR(camera.heading, 3.141 / 2.0, 1e-3);
    EXPECT_NEAR(frame->GetDefaultCameraHeading(), 3.141, 1e-9);
    view.OpenLeverFrame(nullptr, 0);
}

TEST_F(LeverFrameDrawingTest, LeavingTheFrameLooksDownOnTheLayoutAgain)
{
    view.OpenLeverFrame(frame, 2);
    view.OpenLeverFrame(nullptr, 0);
    // From above the view's centre straight down, not level out of the box's
    // windows at the sky.
    const ViewCamera& camera = view.GetCamera();
    EXPECT_EQ(camera.mode, ViewCamera::PerspectivePlan);
    EXPECT_FLOAT_EQ(camera.look[0], 0.0f);
    EXPECT_LT(camera.look[1], 0.0f);
    EXPECT_FLOAT_EQ(camera.look[2], 0.0f);
    EXPECT_NEAR(camera.eye[1], view.GetViewCentre()[2] + camera.distance, 1e-3f);
}

TEST_F(LeverFrameDrawingTest, AClickTheFrameTakesStillEndsTheCabControlTool)
{
    // Signed on, the frame takes clicks on its levers, where they were last
    // drawn.
    frame->SetWorking(true, false);
    Draw();
    const cLever& lever = *frame->GetLever(0);
    ASSERT_GE(lever.screenX, 0);
    view.OpenLeverFrame(frame, 1);
    view.SetToolMode(CTrackView::CabControlByHeightTool);
    const std::int32_t state = lever.state;
    view.OnLButtonDown(static_cast<int>(lever.screenX), static_cast<int>(lever.screenY));
    ASSERT_NE(lever.state, state) << "the frame took the click";
    EXPECT_EQ(view.GetToolMode(), CTrackView::NoTool);
    view.OpenLeverFrame(nullptr, 0);
}

TEST_F(LeverFrameDrawingTest, TheOperatorWalksAboutTheBoxButNotOutOfIt)
{
    view.OpenLeverFrame(frame, 2);
    // Facing east, Up walks 0.2 m along the box: from 1.2 m to 1.4 m, and
    // no further than 1.5 m.
    const float startX = view.GetCamera().eye[0];
    view.OnKeyDown(vk::Up, 1, 0);
    EXPECT_NEAR(view.GetCamera().panAlong, 1.4f, 1e-4f);
    EXPECT_NEAR(view.GetCamera().eye[0], startX + 0.2f, 5e-3f);
    view.OnKeyDown(vk::Up, 1, 0);
    EXPECT_NEAR(view.GetCamera().panAlong, 1.4f, 1e-4f);
    view.OnKeyDown(vk::Down, 1, 0);
    EXPECT_NEAR(view.GetCamera().panAlong, 1.2f, 1e-4f);
    EXPECT_NEAR(view.GetCamera().panAcross, 0.5f, 1e-3f);

    // A box whose model is missing keeps the operating position where it is.
    frame->SetSignalBox(&SignalBoxLibrary::AddItem(document, "Missing Model", Base, Base + 10.0f));
    view.OnKeyDown(vk::Down, 1, 0);
    EXPECT_NEAR(view.GetCamera().panAlong, 1.2f, 1e-4f);
    view.OpenLeverFrame(nullptr, 0);
}

} // namespace
