#include "app/ApplicationVersion.h"
#include "app/LayoutGlobals.h"
#include "library/LibraryEntry.h"
#include "library/LibraryIndex.h"
#include "library/LibraryLists.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "signalling/LeverFrame.h"
#include "signalling/LeverFrameWindow.h"
#include "signalling/Signal.h"
#include "signalling/TrainRegister.h"
#include "terrain/SceneryItem.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/UnloadLibrary.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// The sample layout of the program folder on the headless view, with the
// starter library's models.
class SampleSignalBoxTest : public HeadlessTrackView
{
protected:
    SampleSignalBoxTest()
    {
        // The layout carries this build's number.
        ReadProgramVersion();
        LoadLibraryLists();
    }
    ~SampleSignalBoxTest() override
    {
        view.OpenLeverFrame(nullptr, 0);
        document.OnNewDocument();
        UnloadLibrary();
        ProgramBuild = 0;
    }

    ScopedEnvironment home_{"VIREON_HOME", VIREON_PROGRAM_FOLDER};
};

TEST_F(SampleSignalBoxTest, TheBoxHoldsAFrameWorkingTheSignalsAndPointsAndShowsItInside)
{
    ASSERT_TRUE(document.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host.Messages());
    const std::vector<cLeverFrame*> frames = cLeverFrame::FramesOf(document);
    ASSERT_EQ(frames.size(), 1u);
    cLeverFrame& frame = *frames.front();
    const cSceneryItem* box = frame.GetSignalBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(cLeverFrame::IsSignalBoxModel(frame.GetSignalBoxModel()));
    // A right click over the box edits this frame.
    const cSceneryItem* clicked = cLeverFrame::FindSignalBox(document, box->GetX() + 0.5f, box->GetY());
    ASSERT_EQ(clicked, box);
    EXPECT_EQ(cLeverFrame::FrameInBox(*clicked), &frame);

    ASSERT_EQ(frame.GetLeverCount(), 5);
    EXPECT_NE(frame.GetLever(0)->signal, nullptr);
    EXPECT_NE(frame.GetLever(1)->points, nullptr);
    EXPECT_EQ(frame.GetLever(2)->name.rfind("FPL", 0), 0u);
    EXPECT_NE(frame.GetLever(3)->signal, nullptr);
    EXPECT_FALSE(frame.GetLever(4)->IsInUse());
    // Signed off, the signals keep working by themselves.
    EXPECT_FALSE(frame.IsWorking());
    EXPECT_EQ(frame.GetLever(0)->signal->GetLeverFrame(), nullptr);

    // From the operating floor every lever stands in view with its number
    // plate, and the block instrument on its shelf with its name plate.
    view.OpenLeverFrame(&frame, 1);
    view.RenderFrame();
    for (int lever = 0; lever < frame.GetLeverCount(); ++lever)
    {
        SCOPED_TRACE(lever);
        const int plate = frame.GetLever(lever)->labelObject;
        ASSERT_GE(plate, 0);
        // White figures on black.
        EXPECT_EQ(view.GetDevice()->GetTextureCache().GetName(plate),
                  platform::Format("#FF02FF%dffffff000000", lever + 1));
        EXPECT_GE(frame.GetLever(lever)->screenX, 0);
        EXPECT_GE(frame.GetLever(lever)->screenY, 0);
    }
    ASSERT_EQ(frame.GetBlockCount(), 1);
    const cBlockInstrument& block = frame.GetBlocks().front();
    ASSERT_GE(block.labelObject, 0);
    // Its face shows the line blocked, in black on the face's white, a
    // line for each word so that they read from the frame.
    const std::string plate = view.GetDevice()->GetTextureCache().GetName(block.labelObject);
    EXPECT_NE(plate.find("LINE000000ebebe1BLOCKED000000ebebe1"), std::string::npos) << plate;
    EXPECT_NE(plate.find("Ovalffffff000000"), std::string::npos) << plate;
    EXPECT_GE(block.screenX, 0);

    // The box's key centres the view on the box.
    view.SetCameraMode('9', 0, 0);
    EXPECT_EQ(view.GetCabViewMode(), ViewCamera::LeverFrame);
    EXPECT_EQ(view.GetFocusPoint(), (std::array<float, 3>{box->GetX(), box->GetY(), 0.0f}));
}

TEST_F(SampleSignalBoxTest, SignedOnTheLeversAndInstrumentTakeClicksInTheView)
{
    ASSERT_TRUE(document.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host.Messages());
    cLeverFrame& frame = *cLeverFrame::FramesOf(document).front();
    // The view looked down on the layout in plan before it went into the
    // box.
    view.SetCameraMode('5', 0, 1);
    view.OpenLeverFrame(&frame, 1);
    view.RenderFrame();
    const cLever& starter = *frame.GetLever(0);
    const cLever& points = *frame.GetLever(1);
    const int junctionEnd = points.points->IsJunctionEnd(0) ? 0 : 1;
    ASSERT_TRUE(starter.signal->IsOn());
    ASSERT_TRUE(points.points->IsPointsNormal(junctionEnd));
    // Each lever stands apart on the screen, where a click finds it.
    for (int lever = 1; lever < frame.GetLeverCount(); ++lever)
    {
        const cLever& left = *frame.GetLever(lever - 1);
        const cLever& right = *frame.GetLever(lever);
        EXPECT_GE(std::abs(right.screenX - left.screenX) + std::abs(right.screenY - left.screenY), 20)
            << lever;
    }

    // The box opens signed off: a click on a lever is not the frame's.
    view.OnLButtonDown(starter.screenX, starter.screenY);
    EXPECT_EQ(starter.state, 0);
    EXPECT_TRUE(starter.signal->IsOn());

    // Signed on and paused, each pull acts at once.
    frame.SignOnOrOff();
    ASSERT_TRUE(frame.IsWorking());
    view.PauseSimulation();
    view.OnLButtonDown(starter.screenX, starter.screenY);
    EXPECT_EQ(starter.state, 1);
    EXPECT_FALSE(starter.signal->IsOn());
    view.OnLButtonDown(points.screenX, points.screenY);
    EXPECT_EQ(points.state, 1);
    EXPECT_FALSE(points.points->IsPointsNormal(junctionEnd));
    view.OnLButtonDown(starter.screenX, starter.screenY);
    EXPECT_EQ(starter.state, 0);
    EXPECT_TRUE(starter.signal->IsOn());

    // Running, the lever moves over in the ticks that follow.
    view.RunSimulation();
    view.OnLButtonDown(points.screenX, points.screenY);
    EXPECT_EQ(points.state, 0);
    EXPECT_GT(points.travel, 0.0f);
    for (int tick = 0; tick < 100 && points.travel > 0.0f; ++tick)
        TickAfter(50);
    EXPECT_EQ(points.travel, 0.0f);
    EXPECT_TRUE(points.points->IsPointsNormal(junctionEnd));

    // The instrument asks for line clear on its line: the register notes
    // the asking against the line's name.
    const cBlockInstrument& block = frame.GetBlocks().front();
    view.OnLButtonDown(block.screenX, block.screenY);
    const std::vector<cTrainRegister::Row>& rows =
        frame.GetRegister()->Rows(cTrainRegister::GridOf(block.up));
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [&block](const cTrainRegister::Row& row)
                            { return row[cTrainRegister::Line].find(block.name) != std::string::npos; }));
}

TEST_F(SampleSignalBoxTest, PausedTheInstrumentWorkedFromTheStripShowsTheAnswerOnItsFaceInTheBox)
{
    ASSERT_TRUE(document.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host.Messages());
    cLeverFrame& frame = *cLeverFrame::FramesOf(document).front();
    view.OpenLeverFrame(&frame, 1);
    view.RenderFrame();
    frame.SignOnOrOff();
    view.PauseSimulation();
    const int drawsAsked = window.invalidates;

    // The register's strip works the instrument as a click in the box does.
    frame.WorkInstrument(0);
    const cBlockInstrument& block = frame.GetBlocks().front();
    ASSERT_EQ(block.lineClear, 1);
    EXPECT_GT(window.invalidates, drawsAsked) << "the box is not drawn again while paused";
    view.RenderFrame();
    EXPECT_NE(view.GetDevice()->GetTextureCache().GetName(block.labelObject).find("CLEAR"),
              std::string::npos);
}

TEST_F(SampleSignalBoxTest, InsideTheBoxThePointerNamesWhatItIsOverAndClicksWorkIt)
{
    ASSERT_TRUE(document.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host.Messages());
    cLeverFrame& frame = *cLeverFrame::FramesOf(document).front();
    view.OpenLeverFrame(&frame, 1);
    view.RunSimulation();
    TickAfter(50);
    view.RenderFrame();
    frame.SignOnOrOff();
    ASSERT_TRUE(frame.IsWorking());

    // Over a lever the pointer is a hand and the lever's number and name
    // show once; over the instrument, the line's name.
    const cLever& lock = *frame.GetLever(2);
    view.OnMouseMove(0, lock.screenX, lock.screenY);
    EXPECT_EQ(window.cursor, ViewCursor::Hand);
    ASSERT_EQ(window.tips.size(), 1u);
    EXPECT_EQ(window.tips[0].title, "No. 3");
    EXPECT_EQ(window.tips[0].text, lock.name);
    EXPECT_EQ(window.tips[0].milliseconds, 2500);
    view.OnMouseMove(0, lock.screenX + 1, lock.screenY);
    EXPECT_EQ(window.tips.size(), 1u) << "the same lever is not tipped again";
    const cBlockInstrument& block = frame.GetBlocks().front();
    view.OnMouseMove(0, block.screenX, block.screenY);
    ASSERT_EQ(window.tips.size(), 2u);
    EXPECT_EQ(window.tips[1].title, "Block Instrument");
    EXPECT_EQ(window.tips[1].text, "Oval");
    // The spare lever has no name to show.
    const cLever& spare = *frame.GetLever(4);
    view.OnMouseMove(0, spare.screenX, spare.screenY);
    EXPECT_EQ(window.cursor, ViewCursor::Hand);
    EXPECT_EQ(window.tips.size(), 2u);

    // Lever 1, clicked where it is drawn, is pulled over the ticks that
    // follow, and the view stays in the box.
    const cLever& starter = *frame.GetLever(0);
    view.OnLButtonDown(starter.screenX, starter.screenY);
    view.OnLButtonUp(starter.screenX, starter.screenY);
    for (int tick = 0; tick < 100 && starter.travel > 0.0f; ++tick)
        TickAfter(50);
    EXPECT_EQ(starter.state, 1);
    EXPECT_EQ(view.GetCabViewMode(), ViewCamera::LeverFrame);
    // The main window's bars, arranged anew as trains halt or the
    // simulation pauses, resize the view: the signalman stays in the box.
    view.OnSize(600, 400, 600, 400);
    EXPECT_EQ(view.GetCabViewMode(), ViewCamera::LeverFrame);

    // With the train on the far side of the oval the section is clear: line
    // clear is given, in a row of its own below the signing on.
    view.RenderFrame();
    view.OnLButtonDown(block.screenX, block.screenY);
    view.OnLButtonUp(block.screenX, block.screenY);
    EXPECT_EQ(block.lineClear, 1);
    const std::vector<cTrainRegister::Row>& rows =
        frame.GetRegister()->Rows(cTrainRegister::GridOf(block.up));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back()[cTrainRegister::Line], "Oval");
    EXPECT_FALSE(rows.back()[cTrainRegister::LineClearTime].empty());
    EXPECT_EQ(view.GetCabViewMode(), ViewCamera::LeverFrame);
    // The instrument's face now says so.
    view.RenderFrame();
    EXPECT_NE(view.GetDevice()->GetTextureCache().GetName(block.labelObject).find("CLEAR"),
              std::string::npos);

    // Putting the starter back blocks the line again, and the face shows it.
    view.OnLButtonDown(starter.screenX, starter.screenY);
    for (int tick = 0; tick < 100 && starter.travel > 0.0f; ++tick)
        TickAfter(50);
    EXPECT_EQ(starter.state, 0);
    EXPECT_EQ(block.lineClear, 0);
    view.RenderFrame();
    EXPECT_NE(view.GetDevice()->GetTextureCache().GetName(block.labelObject).find("BLOCKED"),
              std::string::npos);
}

// A pulled lever leans over: a click on its handle as drawn puts it back,
// as one on a lever standing normal pulls it.
TEST_F(SampleSignalBoxTest, APulledLeverIsClickedWhereItsHandleIsDrawn)
{
    ASSERT_TRUE(document.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host.Messages());
    cLeverFrame& frame = *cLeverFrame::FramesOf(document).front();
    view.OpenLeverFrame(&frame, 1);
    view.RenderFrame();
    frame.SignOnOrOff();
    view.PauseSimulation();
    const cLever& starter = *frame.GetLever(0);
    view.OnLButtonDown(starter.screenX, starter.screenY);
    ASSERT_EQ(starter.state, 1);

    // The leaning lever is the one draw turned off the upright; the top of
    // its handle lies 2.8 m up its own axis from its foot.
    Device().draws.clear();
    view.RenderFrame();
    const auto leaning = std::find_if(Device().draws.begin(), Device().draws.end(),
                                      [](const platform::gfx::RecordingDevice::Draw& draw)
                                      { return draw.world[1][1] < 0.99f; });
    ASSERT_NE(leaning, Device().draws.end());
    const platform::gfx::Matrix& world = leaning->world;
    const std::array<float, 3>& origin = view.GetRenderOrigin();
    int topX = 0, topY = 0;
    ASSERT_TRUE(view.WorldToScreen(world[3][0] + 2.8f * world[1][0] + origin[0],
                                   world[3][2] + 2.8f * world[1][2] + origin[2],
                                   world[3][1] + 2.8f * world[1][1] + origin[1], topX, topY));
    EXPECT_LE(std::abs(starter.screenX - topX) + std::abs(starter.screenY - topY), 2);

    // A little down the handle from its top.
    view.OnLButtonDown(topX, topY + 10);
    EXPECT_EQ(starter.state, 0);
    EXPECT_TRUE(starter.signal->IsOn());
}

// Going into the box, the operating window learns where the drawn levers
// and instrument show in the view, once for each time the view goes in.
TEST_F(SampleSignalBoxTest, TheWindowLearnsWhereTheLeversShowOnceTheBoxIsDrawn)
{
    struct PointsWindow final : LeverFrameWindow
    {
        PointsWindow(std::vector<std::vector<std::array<int, 2>>>& told,
                     std::vector<std::vector<std::array<int, 2>>>& faces)
            : told_(told), faces_(faces)
        {
        }
        void Refresh() override {}
        void CallAttention() override {}
        void AutoShrink(bool) override {}
        void ShowLocked(int, int, const std::string&, const std::string&) override {}
        void StayClearOf(const std::vector<std::array<int, 2>>& points,
                         const std::vector<std::array<int, 2>>& faceTops) override
        {
            told_.push_back(points);
            faces_.push_back(faceTops);
        }
        std::vector<std::vector<std::array<int, 2>>>& told_;
        std::vector<std::vector<std::array<int, 2>>>& faces_;
    };
    std::vector<std::vector<std::array<int, 2>>> told;
    std::vector<std::vector<std::array<int, 2>>> faces;
    SetLeverFrameWindowMaker([&told, &faces](cLeverFrame&, LayoutView*)
                             { return std::make_unique<PointsWindow>(told, faces); });
    ASSERT_TRUE(document.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host.Messages());
    cLeverFrame& frame = *cLeverFrame::FramesOf(document).front();

    view.OpenLeverFrame(&frame, 1);
    EXPECT_TRUE(told.empty()) << "nothing drawn yet";
    view.RenderFrame();
    ASSERT_EQ(told.size(), 1u);
    // Every lever and the instrument where they are clicked, and the top of
    // the instrument's face above its click point.
    const std::vector<std::array<int, 2>>& points = told[0];
    ASSERT_EQ(points.size(), 6u);
    const cBlockInstrument& block = frame.GetBlocks().front();
    for (int lever = 0; lever < frame.GetLeverCount(); ++lever)
        EXPECT_EQ(points[lever], (std::array<int, 2>{frame.GetLever(lever)->screenX, frame.GetLever(lever)->screenY}));
    EXPECT_EQ(points[5], (std::array<int, 2>{block.screenX, block.screenY}));
    ASSERT_EQ(faces[0].size(), 1u);
    EXPECT_LT(faces[0][0][1], block.screenY);
    view.RenderFrame();
    EXPECT_EQ(told.size(), 1u);

    // Another view out of the box shows them elsewhere.
    view.OpenLeverFrame(&frame, 2);
    view.RenderFrame();
    EXPECT_EQ(told.size(), 2u);
    view.OpenLeverFrame(nullptr, 0);
    SetLeverFrameWindowMaker({});
}

} // namespace
