#include "render/gui/TrackViewCanvas.h"

#include "app/TrackDoc.h"
#include "library/LibraryIndex.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "render/Device.h"
#include "render/LinkBuildQueue.h"
#include "render/RenderObject.h"
#include "render/ScenePasses.h"
#include "render/TrackView.h"
#include "tests/render/gui/ViewOnScreen.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

void PressKey(TrackViewCanvas& canvas, int keyCode)
{
    wxKeyEvent press(wxEVT_KEY_DOWN);
    press.m_keyCode = keyCode;
    press.SetEventObject(&canvas);
    canvas.ProcessWindowEvent(press);
    wxKeyEvent release(wxEVT_KEY_UP);
    release.m_keyCode = keyCode;
    release.SetEventObject(&canvas);
    canvas.ProcessWindowEvent(release);
}

class TrackViewCanvasTest : public ViewOnScreen
{
protected:
    TrackViewCanvasTest()
    {
        PutViewIn(new wxFrame(nullptr, wxID_ANY, "View", wxDefaultPosition, wxSize(320, 240)));
        frame_->Show();
    }
};

TEST_F(TrackViewCanvasTest, TheSampleLayoutShowsGroundAndSkyAndTheKeysMoveTheCamera)
{
    ASSERT_TRUE(platform::WaitForEachRound([this] { return view_.GetDevice() != nullptr; }))
        << "the view made no device once its window showed";
    ASSERT_TRUE(document_.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host_.Messages());
    EXPECT_TRUE(host_.Messages().empty()) << ::testing::PrintToString(host_.Messages());

    // The layout opens looking straight down on its reference point.
    EXPECT_EQ(view_.GetCabViewMode(), ViewCamera::Plan);
    EXPECT_FLOAT_EQ(view_.GetCamera().distance, 200.0f);
    DrawFrame();
    const int w = canvas_->Width();
    const int h = canvas_->Height();
    EXPECT_TRUE(IsGrass(PixelAt(*canvas_, w / 2, h / 2)));

    PressKey(*canvas_, '=');
    EXPECT_NEAR(view_.GetCamera().distance, 200.0f / 1.3f, 0.01f);

    // The run-by camera stands 2.5 m above the ground looking level: sky
    // above the horizon, grass below it.
    PressKey(*canvas_, '4');
    EXPECT_EQ(view_.GetCabViewMode(), ViewCamera::FixedRunby);
    DrawFrame();
    const Rgb top = PixelAt(*canvas_, w / 2, 5);
    const Rgb bottom = PixelAt(*canvas_, w / 2, h - 5);
    EXPECT_TRUE(IsSky(top)) << top.r << "," << top.g << "," << top.b;
    EXPECT_TRUE(IsGrass(bottom)) << bottom.r << "," << bottom.g << "," << bottom.b;

    // Turning the camera keeps the horizon.
    PressKey(*canvas_, WXK_LEFT);
    EXPECT_NEAR(view_.GetCamera().yaw, -0.1, 1e-9);
    DrawFrame();
    EXPECT_TRUE(IsSky(PixelAt(*canvas_, w / 2, 5)));
}

// Whether the canvas kept the key down to itself, rather than letting it go
// on to the frame's menu shortcuts.
bool KeepsKey(TrackViewCanvas& canvas, int keyCode, bool control, bool alt)
{
    wxKeyEvent press(wxEVT_KEY_DOWN);
    press.m_keyCode = keyCode;
    press.SetControlDown(control);
    press.SetAltDown(alt);
    press.SetEventObject(&canvas);
    return canvas.ProcessWindowEvent(press);
}

TEST_F(TrackViewCanvasTest, MenuShortcutsGetPastTheView)
{
    ASSERT_TRUE(platform::WaitForEachRound([this] { return view_.GetDevice() != nullptr; }));
    struct Case
    {
        int key;
        bool control;
        bool alt;
        bool kept;
    };
    const Case cases[] = {
        {'S', true, false, false},    // Save
        {'N', true, false, false},    // New
        {'F', false, true, false},    // the File menu
        {'4', false, false, true},    // a camera
        {'F', false, false, true},    // the view's own letter
        {WXK_LEFT, true, false, true}, // slides the selected node
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepsKey(*canvas_, c.key, c.control, c.alt), c.kept) << c.key << " " << c.control << c.alt;
}

wxKeyEvent KeyEvent(wxEventType type, int keyCode, wxUint32 rawCode, bool control, bool shift)
{
    wxKeyEvent event(type);
    event.m_keyCode = keyCode;
    event.m_rawCode = rawCode;
    event.SetControlDown(control);
    event.SetShiftDown(shift);
    return event;
}

// Shift and the left Ctrl are held in the view, the keyboard goes to another
// window, and there they are let go: the view never hears their release.
TEST_F(TrackViewCanvasTest, KeysLetGoWhileAnotherWindowHasTheKeyboardAreHeldNoMore)
{
    ASSERT_TRUE(platform::WaitForEachRound([this] { return view_.GetDevice() != nullptr; }));
    constexpr wxUint32 LeftControl = 0xffe3, RightControl = 0xffe4, LeftShift = 0xffe1;
    const auto send = [this](wxEvent&& event)
    {
        event.SetEventObject(canvas_);
        canvas_->ProcessWindowEvent(event);
    };
    send(KeyEvent(wxEVT_KEY_DOWN, WXK_CONTROL, LeftControl, true, false));
    send(KeyEvent(wxEVT_KEY_DOWN, WXK_SHIFT, LeftShift, true, true));
    send(wxFocusEvent(wxEVT_KILL_FOCUS));

    // Back in the view, the wheel zooms rather than tilting as with Shift.
    const float distance = view_.GetCamera().distance;
    const double pitch = view_.GetCamera().pitch;
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    send(std::move(wheel));
    EXPECT_FLOAT_EQ(view_.GetCamera().distance, distance + 4.0f);
    EXPECT_DOUBLE_EQ(view_.GetCamera().pitch, pitch);

    // The right Ctrl with a number key is no left Ctrl: the key chooses a
    // camera instead of giving a cab control to the pointer.
    send(KeyEvent(wxEVT_KEY_DOWN, WXK_CONTROL, RightControl, true, false));
    send(KeyEvent(wxEVT_KEY_DOWN, '2', '2', true, false));
    EXPECT_EQ(view_.GetCabViewMode(), ViewCamera::Chase);
}

// The frame lays itself out again now and then (a tool bar shown, a menu
// closed), and the toolkit then reports the view's size though it did not
// change: resetting the device for it would throw away the drawing of every
// link and leave the track undrawn until all of it is built again.
TEST_F(TrackViewCanvasTest, ASizeThatDidNotChangeKeepsWhatTheViewDrew)
{
    ASSERT_TRUE(platform::WaitForEachRound([this] { return view_.GetDevice() != nullptr; }));
    ASSERT_TRUE(document_.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host_.Messages());
    view_.StartSimulation();
    view_.PauseSimulation();
    ASSERT_TRUE(
        platform::WaitForEachRound([this] { return !view_.GetScenePasses().GetLinks().Items().empty(); }));
    cLink* link = view_.GetScenePasses().GetLinks().Items().front();
    ASSERT_TRUE(platform::WaitForEachRound([link] { return link->GetRenderState().mainObject != nullptr; }));
    const xObject* drawing = link->GetRenderState().mainObject.get();

    int ticks = 0;
    canvas_->AfterEveryTick([&ticks] { ++ticks; });
    wxSizeEvent unchanged(canvas_->GetSize());
    unchanged.SetEventObject(canvas_);
    canvas_->ProcessWindowEvent(unchanged);
    // The device is reset ten ticks after a size.
    EXPECT_TRUE(platform::WaitForEachRound([&ticks] { return ticks >= 15; }));
    canvas_->AfterEveryTick({});
    EXPECT_EQ(link->GetRenderState().mainObject.get(), drawing);
    EXPECT_FALSE(drawing->IsReleased());
}

// File > Open, New and Close with the layout running, once after "Rebuild
// Scenery Index": the view's timer ticks on through each, and no tick may
// build, check or free anything the old layout or the old index held.
TEST_F(TrackViewCanvasTest, TheRunningViewLetsGoOfTheLayoutItShowedWhenItIsReplaced)
{
    ASSERT_TRUE(platform::WaitForEachRound([this] { return view_.GetDevice() != nullptr; }));
    int ticks = 0;
    canvas_->AfterEveryTick([&ticks] { ++ticks; });
    const auto tickOn = [&]
    {
        const int from = ticks;
        return platform::WaitForEachRound([&] { return ticks >= from + 5; });
    };
    const LinkBuildQueue& queue = view_.GetLinkBuildQueue();
    // The layout is drawn and its train runs. Once the junction is drawn,
    // with its wing rails from the index, every link is built again, and the
    // layout goes with old drawings standing in, new ones under way and
    // half-made ones waiting to be freed.
    const auto runSample = [&]
    {
        ASSERT_TRUE(document_.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host_.Messages());
        view_.StartSimulation();
        const std::vector<cLink*>& listed = view_.GetScenePasses().GetLinks().Items();
        ASSERT_TRUE(platform::WaitForEachRound(
            [&]
            {
                return std::ranges::any_of(
                    listed, [](cLink* link)
                    { return link->GetRenderState().junction[0] || link->GetRenderState().junction[1]; });
            }))
            << "the view drew no points";
        ASSERT_TRUE(tickOn());
        const std::vector<cLink*> drawn = listed;
        for (cLink* link : drawn)
            view_.RebuildLink(link);
        EXPECT_TRUE(queue.GetDeleteQueueCount() > 0 ||
                    std::ranges::any_of(drawn, [](cLink* link)
                                        { return link->GetRenderState().outgoingMainObject != nullptr; }))
            << "nothing was under way as the layout went";
    };
    const auto expectNothingQueued = [&]
    {
        EXPECT_EQ(queue.GetBuildQueueCount(), 0);
        EXPECT_EQ(queue.GetHandOffCount(), 0);
        EXPECT_EQ(queue.GetDeleteQueueCount(), 0);
    };

    runSample();
    // Open over the running layout.
    runSample();
    // "Rebuild Scenery Index" retires the models the junction's wing rails
    // were drawn from; New frees them, and the sample drawn again must take
    // its wing rails from the new index.
    view_.RebuildSceneryIndex();
    ASSERT_TRUE(document_.OnNewDocument());
    expectNothingQueued();
    ASSERT_TRUE(tickOn()) << "the view stopped ticking over the new layout";
    runSample();
    ASSERT_TRUE(document_.OnNewDocument());
    expectNothingQueued();
    ASSERT_TRUE(tickOn());
    canvas_->AfterEveryTick({});
}

} // namespace
