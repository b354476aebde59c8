/*
 * Drives the view's mouse and key handlers at window points worked out from plan positions, then
 * checks what changed in the layout, the camera, the train or the labels by the pointer. Press,
 * Move and Release convert their plan point with the camera as it stands at that moment, so a
 * camera change between two calls changes the pixels they send. Many tests choose a tool first,
 * because the same press means something else under each tool. Trains and tool windows that live
 * inside a test are lent to the view as plain pointers and are taken back before the test ends.
 */
#include "app/Cell.h"
#include "app/ProgramSettings.h"
#include "app/StatusPanes.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "render/CabHotspot.h"
#include "render/D3DLabelList.h"
#include "render/FenceToolWindow.h"
#include "render/ViewKeys.h"
#include "terrain/SceneryItem.h"
#include "terrain/Terrain.h"
#include "terrain/TreeItem.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/trains/StandIns.h"
#include "trains/CabWindow.h"
#include "trains/Train.h"
#include "ui/draw/ToolCommands.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <numbers>

namespace
{

constexpr float Middle = 20000.0f;
// A plan point taken to the window and back is only as exact as this.
constexpr float RoundTrip = 0.75f;

// The view looks straight down on (20000, 20000) in plan view; the tools
// are driven through the view's mouse handlers at the window points of
// plan positions.
class TrackViewMouseToolsTest : public HeadlessTrackView
{
protected:
    TrackViewMouseToolsTest()
    {
        // The settings are global to the program and some tests change them. The destructor puts
        // this copy back, so that no test hands its changes on to the next.
        savedSettings_ = ProgramSettings;
        // Close enough that a window pixel is a few centimetres.
        view.SetCameraMode(vk::Up, 0, 10);
    }
    ~TrackViewMouseToolsTest() override { ProgramSettings = savedSettings_; }

    // The node must be entered in the cell that covers its position, or a search by position would
    // not find it. The cell is asked for with true because the layout starts without one there.
    cNode* AddNode(float x, float y, double heading = 0.0, float height = 0.0f)
    {
        auto* node = new cNode(&document, x, y);
        node->SetZ(height);
        node->SetHeading(heading);
        document.GetCell(x, y, true)->AddNode(node);
        return node;
    }

    // The plan point is taken at height 0 and comes back as whole pixels, which is where the
    // inexactness of RoundTrip arises. A point that cannot be projected fails the test but does
    // not stop it.
    std::array<int, 2> Screen(float x, float y)
    {
        int sx = 0, sy = 0;
        EXPECT_TRUE(view.WorldToScreen(x, y, 0.0f, sx, sy)) << x << ", " << y;
        return {sx, sy};
    }

    void Press(float x, float y)
    {
        const auto [sx, sy] = Screen(x, y);
        view.OnLButtonDown(sx, sy);
    }
    // The flags are those of the mouse message: 1 is the left button held, 0 is a pointer moving
    // with no button down.
    void Move(float x, float y, int flags = 1)
    {
        const auto [sx, sy] = Screen(x, y);
        view.OnMouseMove(flags, sx, sy);
    }
    void Release(float x, float y)
    {
        const auto [sx, sy] = Screen(x, y);
        view.OnLButtonUp(sx, sy);
    }

    // Finds the first label of the kind, or null if there is none. The label belongs to the view's
    // list, so look it up again after each move instead of keeping the pointer.
    const cD3DLabel* PointerLabel(std::uint8_t kind) const
    {
        for (const auto& label : view.GetPointerLabels())
        {
            if (label->kind == kind)
                return label.get();
        }
        return nullptr;
    }

    // A node has two ends with four slots each, and an empty slot holds null.
    static int LinkCount(const cNode* node)
    {
        int count = 0;
        for (int end = 0; end < 2; ++end)
            for (int slot = 0; slot < 4; ++slot)
                count += node->GetLink(end, slot) != nullptr ? 1 : 0;
        return count;
    }

    ProgramSettingValues savedSettings_;
};

TEST_F(TrackViewMouseToolsTest, SnapsTheEndOntoTheTrackAboutIt)
{
    cNode* start = AddNode(Middle, Middle, 0.0);
    struct Case
    {
        const char* what;
        float x, y;
        float expectedX, expectedY;
    };
    const Case cases[] = {
        // Ahead within 0.1 rad of the node's heading: onto its axis at the
        // dragged distance, whichever way along it.
        {"ahead, slightly off the axis", Middle + 1.5f, Middle + 30.0f, Middle, Middle + std::hypot(1.5f, 30.0f)},
        {"behind, slightly off the axis", Middle - 1.0f, Middle - 20.0f, Middle, Middle - std::hypot(1.0f, 20.0f)},
        {"well off the axis stays", Middle + 15.0f, Middle + 15.0f, Middle + 15.0f, Middle + 15.0f},
    };
    for (const Case& c : cases)
    {
        float x = c.x, y = c.y, z = -1.0f;
        // The end goes in as dragged and comes back snapped in the same variables. 1.5 over 30 and
        // 1 over 20 are both about 0.05 rad off the axis, within the 0.1 allowed, while 15 over 15
        // is about 0.79 and is left alone.
        const cNode* decider = view.SnapLinkEnd(Middle, Middle, x, y, z);
        EXPECT_NEAR(x, c.expectedX, 1e-3) << c.what;
        EXPECT_NEAR(y, c.expectedY, 1e-3) << c.what;
        EXPECT_EQ(decider, start) << c.what << ": the start node decides";
    }
}

TEST_F(TrackViewMouseToolsTest, AnEndNearANodeJoinsItAndOneBesideItTakesTheSpacing)
{
    TrackLayingSettings settings = view.GetTrackLayingSettings();
    settings.doubleLineSpacing = 4.5f;
    view.SetTrackLayingSettings(settings);
    cNode* existing = AddNode(Middle, Middle, 0.0, 3.0f);

    // 1.5 m away: on the node, at its height.
    float x = Middle + 1.5f, y = Middle, z = 0.0f;
    // No node lies at the start point given here, so it is the node at the far end that decides.
    EXPECT_EQ(view.SnapLinkEnd(Middle - 100.0f, Middle, x, y, z), existing);
    EXPECT_FLOAT_EQ(x, Middle);
    EXPECT_FLOAT_EQ(y, Middle);
    EXPECT_FLOAT_EQ(z, 3.0f);

    // 5 m to the east and to the west: 4.5 m to that side of a node heading north.
    for (const float side : {1.0f, -1.0f})
    {
        x = Middle + 5.0f * side;
        y = Middle + 0.5f;
        // Both coordinates are corrected: the 5 m to the side become the spacing of 4.5, and the
        // 0.5 m along the track is taken out, so the end lies exactly abreast of the node.
        EXPECT_EQ(view.SnapLinkEnd(Middle - 100.0f, Middle + 100.0f, x, y, z), existing);
        EXPECT_NEAR(x, Middle + 4.5f * side, 1e-3);
        EXPECT_NEAR(y, Middle, 1e-3);
    }

    // Without "Snap to spacing" the end stays where it was let go.
    settings.snapToSpacing = 0;
    view.SetTrackLayingSettings(settings);
    x = Middle + 1.5f;
    y = Middle;
    EXPECT_EQ(view.SnapLinkEndXY(Middle - 100.0f, Middle, x, y), nullptr);
    EXPECT_FLOAT_EQ(x, Middle + 1.5f);
}

TEST_F(TrackViewMouseToolsTest, LayTrackDragsALinkOutOfANodeOntoItsAxis)
{
    cNode* start = AddNode(Middle, Middle, 0.0);
    view.SetToolMode(CTrackView::LayTrackTool);

    Press(Middle, Middle);
    EXPECT_TRUE(window.captured);
    // 0.5 over 8 is about 0.06 rad off the axis, near enough to snap.
    Move(Middle + 0.5f, Middle + 8.0f);
    const cD3DLabel* line = PointerLabel(cD3DLabel::Line);
    ASSERT_NE(line, nullptr);
    // Labels hold window coordinates, so the expected end is converted in the same way before the
    // two are compared.
    const auto onAxis = Screen(Middle, Middle + 8.0f);
    EXPECT_NEAR(line->x2, onAxis[0], 1) << "the hover line ends on the node's axis";

    // With Shift the line follows the pointer, but the link laid still snaps.
    Move(Middle + 0.5f, Middle + 8.0f, 1 | CTrackView::ShiftFlag);
    line = PointerLabel(cD3DLabel::Line);
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->x2, Screen(Middle + 0.5f, Middle + 8.0f)[0], 1);

    Release(Middle + 0.5f, Middle + 8.0f);
    EXPECT_FALSE(window.captured);
    EXPECT_TRUE(view.GetPointerLabels().empty());
    ASSERT_EQ(LinkCount(start), 1);
    // The search radius of 1 leaves out the start node, which is 8 away, so a node found here is
    // the new one.
    const cNode* end = document.FindNearestNode(Middle, Middle + 8.0f, 1.0f);
    ASSERT_NE(end, nullptr);
    EXPECT_NEAR(end->GetX(), Middle, 1e-3) << "the new node lies straight on";
    // Snapping turns the drag onto the axis but keeps its length: the square root of 0.5² + 8² is
    // about 8.02, not 8.
    EXPECT_NEAR(end->GetY(), Middle + std::hypot(0.5f, 8.0f), RoundTrip);
}

TEST_F(TrackViewMouseToolsTest, AShortDragLaysNothing)
{
    view.SetToolMode(CTrackView::LayTrackTool);
    Press(Middle, Middle);
    Release(Middle + 1.0f, Middle);
    // A radius of 5 about the press takes in the release 1 m away as well, so neither end of the
    // drag left a node behind.
    EXPECT_EQ(document.FindNearestNode(Middle, Middle, 5.0f), nullptr);
}

TEST_F(TrackViewMouseToolsTest, TheReadoutShowsBearingAndLengthAndTheStatusLineTheWholeDrag)
{
    view.SetToolMode(CTrackView::LayTrackTool);
    struct Case
    {
        float dx, dy;
        const char* bearing;
    };
    // Bearings run clockwise from north, and due north reads 360, not 0.
    for (const Case c : {Case{0.0f, 10.0f, " 360\xB0 "}, Case{10.0f, 0.0f, " 90\xB0 "}, Case{0.0f, -10.0f, " 180\xB0 "}})
    {
        Press(Middle, Middle);
        Move(Middle + c.dx, Middle + c.dy);
        const cD3DLabel* readout = PointerLabel(cD3DLabel::Text);
        ASSERT_NE(readout, nullptr);
        EXPECT_EQ(readout->colour >> 24, 0xFFu) << "drawn opaque";
        const std::string& text = readout->text;
        // Asking rfind to look no further than position 0 tests whether the text starts with the
        // bearing.
        EXPECT_EQ(text.rfind(c.bearing, 0), 0u) << text;
        ASSERT_EQ(text.back(), 'm') << text;
        EXPECT_NEAR(std::stod(text.substr(std::strlen(c.bearing))), 10.0, RoundTrip) << text;
        // Ends the drag so that the next case begins with a fresh press.
        view.OnLButtonUp(0, 0);
    }

    ProgramSettings.DragShowAngle = 0;
    ProgramSettings.DragShowLength = 0;
    // Drops the status texts of the drags above, so that the last one read below belongs to this
    // drag.
    host.Clear();
    Press(Middle, Middle);
    Move(Middle + 10.0f, Middle);
    EXPECT_EQ(PointerLabel(cD3DLabel::Text), nullptr) << "nothing to show, no label";
    const auto status = host.StatusTexts(StatusPane::IndexOf(StatusPane::MessageId));
    ASSERT_FALSE(status.empty());
    // The status line does not depend on the two settings just switched off: it still gives
    // source, destination, length and bearing. It separates the destination's figures with
    // backslashes, where the label further down uses slashes.
    EXPECT_EQ(status.back().rfind("20000/20000/0>20010\\20000\\0  ", 0), 0u) << status.back();
    EXPECT_TRUE(status.back().ends_with("m 90\xB0  ")) << status.back();

    ProgramSettings.DragShowSourcePos = ProgramSettings.DragShowDestPos = ProgramSettings.DragShowDestEl = 1;
    Move(Middle + 10.0f, Middle);
    ASSERT_NE(PointerLabel(cD3DLabel::Text), nullptr);
    // The parts follow one another in a fixed order, source, destination, then the destination's
    // height with two decimals. Bearing and length are still switched off and leave no gap.
    EXPECT_EQ(PointerLabel(cD3DLabel::Text)->text, "20000/20000>20010/20000/0.00");
}

TEST_F(TrackViewMouseToolsTest, EveryMoveShowsTheGroundPointAndTheHoveredNode)
{
    AddNode(Middle + 4.0f, Middle, 0.0, 12.0f);
    view.SetToolMode(CTrackView::LayTrackTool);
    // With no button down the move is a hover, which picks the node under the pointer without
    // starting a drag.
    Move(Middle + 4.0f, Middle, 0);
    EXPECT_EQ(view.GetHoverNode(), document.FindNearestNode(Middle + 4.0f, Middle, 1.0f));
    ASSERT_NE(PointerLabel(cD3DLabel::Text), nullptr);
    EXPECT_EQ(PointerLabel(cD3DLabel::Text)->text, "Node @ 12 m");
    EXPECT_EQ(PointerLabel(cD3DLabel::Text)->colour >> 24, 0xFFu) << "drawn opaque";
    const auto position = host.StatusTexts(StatusPane::IndexOf(StatusPane::PositionId));
    ASSERT_FALSE(position.empty());
    // The third figure is the 12 given to the node.
    EXPECT_EQ(position.back(), "20004,20000,12 0");

    // This is 14 m from the node, so both the hovered node and its label must be dropped.
    Move(Middle - 10.0f, Middle, 0);
    EXPECT_EQ(view.GetHoverNode(), nullptr);
    EXPECT_TRUE(view.GetPointerLabels().empty());

    // A label by the pointer goes when the camera changes under it.
    Move(Middle + 4.0f, Middle, 0);
    ASSERT_NE(PointerLabel(cD3DLabel::Text), nullptr);
    // The label's place is in window coordinates, so once the camera has moved it would stand
    // beside the wrong spot until the next mouse move.
    view.OnKeyDown(vk::Home, 1, 0);
    EXPECT_TRUE(view.GetPointerLabels().empty());
    Move(Middle + 4.0f, Middle, 0);
    ASSERT_NE(PointerLabel(cD3DLabel::Text), nullptr);
    view.OnKeyDown('6', 1, 0);
    EXPECT_TRUE(view.GetPointerLabels().empty());
}

TEST_F(TrackViewMouseToolsTest, DeleteTakesTheNodeThePointerIsOverAndNothingElse)
{
    AddNode(Middle + 4.0f, Middle, 0.0);
    view.SetToolMode(CTrackView::LayTrackTool);
    // Delete acts on the hovered node, so the pointer has to be moved off the node first to show
    // that the key then does nothing.
    Move(Middle - 10.0f, Middle, 0);
    view.OnKeyDown(vk::Delete, 1, 0);
    EXPECT_NE(document.FindNearestNode(Middle + 4.0f, Middle, 1.0f), nullptr) << "off the node";

    Move(Middle + 4.0f, Middle, 0);
    ASSERT_TRUE(view.CanClearCell());
    // Cleared here so that a set flag afterwards can come only from the deletion.
    document.SetModifiedFlag(false);
    view.OnKeyDown(vk::Delete, 1, 0);
    EXPECT_EQ(document.FindNearestNode(Middle + 4.0f, Middle, 1.0f), nullptr);
    EXPECT_TRUE(document.IsModified()) << "closing asks to save the change";
    // The view must let go of the node it was hovering over, since that node is gone and a second
    // Delete would otherwise act on it.
    EXPECT_EQ(view.GetHoverNode(), nullptr);
    EXPECT_FALSE(view.CanClearCell());
}

TEST_F(TrackViewMouseToolsTest, ADeletedNodeIsNeitherHoveredNorSelected)
{
    cNode* node = AddNode(Middle + 4.0f, Middle, 0.0);
    const auto onNode = Screen(Middle + 4.0f, Middle);
    // The right press makes the node the current one and the later move makes it the hovered one,
    // so the view holds the same node in two places.
    view.OnRButtonDown(2, onNode[0], onNode[1]);
    view.SetToolMode(CTrackView::LayTrackTool);
    Move(Middle + 4.0f, Middle, 0);
    ASSERT_EQ(view.GetHoverNode(), node);
    ASSERT_EQ(view.GetCurrentNode(), node);

    // The node is deleted through its cell, not through the view, and the view must still forget
    // it in both places. The variable must not be used after this line.
    document.GetCell(Middle + 4.0f, Middle, false)->DeleteNode(document, node);

    EXPECT_EQ(view.GetHoverNode(), nullptr);
    EXPECT_EQ(view.GetCurrentNode(), nullptr);
}

TEST_F(TrackViewMouseToolsTest, EditTrackMovesANodeButNotOntoAnother)
{
    cNode* moved = AddNode(Middle, Middle, 0.0);
    cNode* other = AddNode(Middle + 10.0f, Middle + 10.0f, 0.0);
    new cLink(&document, TrackLayingSettings{}, moved, AddNode(Middle, Middle - 20.0f, 0.0));
    view.SetToolMode(CTrackView::EditTrackTool);

    // Without track aids a press picks nothing.
    Press(Middle, Middle);
    // A refused press beeps and does not capture the mouse, so no drag begins that a release would
    // have to end.
    EXPECT_EQ(host.Beeps(), 1);
    EXPECT_FALSE(window.captured);

    view.Options().trackAids = 1;
    Press(Middle, Middle);
    ASSERT_TRUE(window.captured);
    Move(Middle + 6.0f, Middle + 3.0f);
    EXPECT_NEAR(moved->GetX(), Middle + 6.0f, RoundTrip);
    EXPECT_NEAR(moved->GetY(), Middle + 3.0f, RoundTrip);

    Move(Middle + 10.0f, Middle + 10.0f);
    // The node goes back to where the press picked it up, not to its last good place at (6, 3)
    // from there.
    EXPECT_NEAR(moved->GetX(), Middle, RoundTrip) << "the drop on the other node is refused";
    EXPECT_NEAR(moved->GetY(), Middle, RoundTrip);
    EXPECT_EQ(host.Beeps(), 2);
    // A refused drop must not disturb the node that was in the way.
    EXPECT_NEAR(other->GetX(), Middle + 10.0f, 1e-3);
    Release(Middle + 10.0f, Middle + 10.0f);
    EXPECT_FALSE(window.captured);
}

TEST_F(TrackViewMouseToolsTest, SelectAreaFollowsThePressAndTheDrag)
{
    view.SetToolMode(CTrackView::SelectAreaTool);
    Press(Middle - 5.0f, Middle - 4.0f);
    Move(Middle + 2.0f, Middle + 3.0f);
    Release(Middle + 6.0f, Middle + 7.0f);
    ASSERT_TRUE(view.GetSelectedArea());
    // The order is both x limits, then both y limits. The release sets the far corner, so the
    // point passed on the way at (2, 3) does not show in the result.
    const auto [x1, x2, y1, y2] = *view.GetSelectedArea();
    EXPECT_NEAR(x1, Middle - 5.0f, RoundTrip);
    EXPECT_NEAR(y1, Middle - 4.0f, RoundTrip);
    EXPECT_NEAR(x2, Middle + 6.0f, RoundTrip);
    EXPECT_NEAR(y2, Middle + 7.0f, RoundTrip);
}

TEST_F(TrackViewMouseToolsTest, ARightPressSelectsTheNodeAndLinkThere)
{
    cNode* a = AddNode(Middle, Middle - 10.0f, 0.0);
    cNode* b = AddNode(Middle, Middle + 10.0f, 0.0);
    auto* link = new cLink(&document, TrackLayingSettings{}, a, b);
    // One metre north of the middle is 9 m from one node and 11 m from the other, far enough from
    // both that the link alone is picked.
    const auto onLink = Screen(Middle, Middle + 1.0f);
    view.OnRButtonDown(2, onLink[0], onLink[1]);
    EXPECT_EQ(view.GetSelectedLink(), link);
    EXPECT_EQ(view.GetCurrentNode(), nullptr);
    EXPECT_NEAR(view.GetRightPressPoint()[1], Middle + 1.0f, RoundTrip);

    const auto onNode = Screen(Middle, Middle + 10.0f);
    view.OnRButtonDown(2, onNode[0], onNode[1]);
    EXPECT_EQ(view.GetCurrentNode(), b);
}

TEST_F(TrackViewMouseToolsTest, TheWheelZoomsInStepsOfThirty)
{
    struct Case
    {
        int delta;
        float change;
    };
    // The change is the number of whole thirties in the delta, with the rest dropped towards zero:
    // 120 gives 4, -60 gives -2, and 29 and -29 give nothing.
    for (const Case c : {Case{120, 4.0f}, Case{-120, -4.0f}, Case{29, 0.0f}, Case{-29, 0.0f}, Case{-60, -2.0f}})
    {
        // Read anew for each case, because the zooms add up.
        const float before = view.GetCamera().distance;
        view.OnMouseWheel(0, c.delta);
        EXPECT_FLOAT_EQ(view.GetCamera().distance - before, c.change) << c.delta;
    }
}

TEST_F(TrackViewMouseToolsTest, CtrlAndADigitGiveACabControlToThePointersHeight)
{
    cNode* a = AddNode(Middle, Middle - 50.0f, 0.0);
    new cLink(&document, TrackLayingSettings{}, a, AddNode(Middle, Middle + 50.0f, 0.0));
    CTrain train(&document, "Loco", Middle, Middle, 20.0f);

    view.SelectMouseCabControl('3');
    EXPECT_EQ(view.GetToolMode(), 0) << "without a followed train the keys do nothing";
    view.SetFollowedTrain(&train);
    view.SelectMouseCabControl('3');
    ASSERT_EQ(view.GetToolMode(), CTrackView::CabControlByHeightTool);
    // Digits count from 1 and control indices from 0, so key 3 drives control 2.
    EXPECT_EQ(view.GetCabControlIndex(), 2);

    // The top and bottom quarters of the 480-pixel view are the ends of the
    // travel; the middle half spans it.
    struct Case
    {
        int y;
        int value;
    };
    // The travel runs from y = 360, value 0, up to y = 120, value 100. In the middle, (360 - 240)
    // / 240 gives 50. At 110 and 370 the pointer is just past the ends and the value stays at the
    // limit.
    for (const Case c : {Case{10, 100}, Case{110, 100}, Case{240, 50}, Case{370, 0}, Case{470, 0}})
    {
        view.OnMouseMove(0, 320, c.y);
        EXPECT_EQ(train.GetControl(2), c.value) << c.y;
    }
    view.OnMouseMove(CTrackView::ControlFlag, 320, 10);
    // The last case left the control at 0, and a height of 10 would have set 100 had Ctrl not been
    // held.
    EXPECT_EQ(train.GetControl(2), 0) << "with Ctrl held the control stays";

    view.SelectMouseCabControl('3');
    EXPECT_EQ(view.GetToolMode(), 0) << "the same key again ends the tool";
    view.SelectMouseCabControl('2');
    view.OnLButtonDown(320, 240);
    EXPECT_EQ(view.GetToolMode(), 0) << "any press ends it";
    // The train is a local of this test and the view belongs to the fixture, which outlives it, so
    // the view must not keep the pointer.
    view.SetFollowedTrain(nullptr);
}

TEST_F(TrackViewMouseToolsTest, TheControlSetByThePointersHeightMovesTheCabSliderToo)
{
    // The cab window's sliders are read back every tick: a control set
    // behind their back would be undone at once.
    class SliderRecord final : public CabWindow
    {
    public:
        explicit SliderRecord(std::array<int, CabControl::Count>& percents) : percents_(percents) {}
        void BuildCabSliders(const CabControls&, CTrain*) override {}
        void ReadCabControls(CabControls&) override {}
        // Using at makes an index outside the array throw instead of writing past its end.
        void SetSliderPercent(int n, int percent) override { percents_.at(n) = percent; }
        void SetSliderFraction(int, double) override {}
        void ShowReadouts(const CabReadouts&) override {}
        void SetTrain(CTrain&) override {}

    private:
        std::array<int, CabControl::Count>& percents_;
    };
    // Declared before the train because the train owns the record, which keeps a reference to this
    // array: locals go in reverse order, so the array outlives the record.
    std::array<int, CabControl::Count> sliders{};
    CTrain train(&document, "Loco", Middle, Middle, 20.0f);
    train.SetCabDialog(std::make_unique<SliderRecord>(sliders));
    view.SetFollowedTrain(&train);
    view.SelectMouseCabControl('2');
    view.OnMouseMove(0, 320, 10);
    EXPECT_EQ(train.GetControl(1), 100);
    // The slider is addressed by the same index as the control and is given the same percentage.
    EXPECT_EQ(sliders[1], 100);
    view.SetFollowedTrain(nullptr);
}

TEST_F(TrackViewMouseToolsTest, LettingGoOfTheAwsPlungerCancelsTheWarningAndTheHorn)
{
    CTrain train(&document, "Loco", Middle, Middle, 20.0f);
    train.SetCabDialog(std::make_unique<StandInCab>());
    view.SetFollowedTrain(&train);
    view.SetCabViewMode(ViewCamera::Cab);
    CabHotspot plunger;
    plunger.screenX = 300;
    plunger.screenY = 200;
    plunger.kind = CabLeverAws;
    view.GetCabHotspots().Add(plunger);
    // The warning sounds until the driver acknowledges it.
    train.SetParam(VehicleParam::AwsCount, 3.0f);

    // The press is 10 and 5 pixels away from the hotspot's point, so it need not be hit exactly.
    view.OnLButtonDown(310, 205);
    EXPECT_EQ(train.GetControl(CabLeverAws), 100);
    EXPECT_EQ(train.GetParam(VehicleParam::AwsCount), 3.0f) << "held, not yet acknowledged";
    // Raised while the plunger is held, so that the release has a pending horn to cancel besides
    // the warning.
    train.SoundHorn(nullptr);
    view.OnLButtonUp(310, 205);

    EXPECT_EQ(train.GetParam(VehicleParam::AwsCount), 0.0f);
    EXPECT_FALSE(train.IsHornPending());
    // The plunger springs back: 100 while held, 0 once let go.
    EXPECT_EQ(train.GetControl(CabLeverAws), 0);
    EXPECT_FALSE(window.captured);
    view.SetFollowedTrain(nullptr);
}

TEST_F(TrackViewMouseToolsTest, CtrlSteersTowardsThePointerUntilAKeyIsLetGo)
{
    // Fixes the middle of the view at (320, 240). A pointer at (420, 240) is then off to the right
    // but level with the middle, so the focus may move in x and not in y.
    view.OnSize(640, 480, 640, 480);
    const auto focusBefore = view.GetFocusPoint();
    view.OnMouseMove(CTrackView::ControlFlag, 420, 240);
    // The mouse move only sets the steering; the focus shifts when the view is painted.
    view.OnPaint();
    EXPECT_GT(view.GetFocusPoint()[0], focusBefore[0]) << "right of the middle steers east";
    EXPECT_FLOAT_EQ(view.GetFocusPoint()[1], focusBefore[1]);
    view.OnKeyUp(vk::Control);
    // Taken after the key is let go, so that the next paint alone is measured.
    const auto focusAfter = view.GetFocusPoint();
    view.OnPaint();
    EXPECT_EQ(view.GetFocusPoint(), focusAfter);
}

// Lists the trees inside a rectangle, given as both x limits and then both y limits. The trees
// stay the property of the map.
std::vector<cTreeItem*> TreesIn(cTrackDoc& document, float minX, float maxX, float minY, float maxY)
{
    std::vector<cTreeItem*> trees;
    document.GetMap().CollectTreesInRect(trees, {minX, maxX, minY, maxY});
    return trees;
}

TEST_F(TrackViewMouseToolsTest, TheSceneryEraserClearsEachCellItIsDraggedOver)
{
    // The cells [Middle, Middle + 10) and [Middle - 10, Middle) across y.
    document.AddSceneryItem(Middle + 3.0f, Middle + 3.0f, Middle + 6.0f, Middle + 3.0f, 0);
    auto tree = std::make_unique<cTreeItem>(std::uint8_t{2});
    tree->SetPosition(Middle + 4.0f, Middle + 6.0f, 0.0f);
    document.GetCell(Middle + 4.0f, Middle + 6.0f, true)->AddTree(std::move(tree));
    document.AddSceneryItem(Middle - 3.0f, Middle + 3.0f, Middle - 6.0f, Middle + 3.0f, 1);
    // Setting up the scenery may have marked the document as changed, which would hide whether the
    // eraser does so.
    document.SetModifiedFlag(false);
    view.SetToolMode(CTrackView::SceneryEraserTool);
    const cCell* erased = document.GetCell(Middle + 1.0f, Middle + 1.0f, false);
    // The item in this cell is not far from the pointer but lies across the cell border at x =
    // Middle, so it must survive.
    const cCell* kept = document.GetCell(Middle - 1.0f, Middle + 1.0f, false);

    // The move carries the flag for a held button, yet no press came before it. It is the press
    // that starts the erasing, not the flag.
    Move(Middle + 5.0f, Middle + 5.0f);
    EXPECT_NE(erased->GetFirstScenery(), nullptr) << "a move without the button erases nothing";

    Press(Middle + 5.0f, Middle + 5.0f);
    Move(Middle + 5.0f, Middle + 5.0f);
    Release(Middle + 5.0f, Middle + 5.0f);
    EXPECT_EQ(erased->GetFirstScenery(), nullptr);
    EXPECT_EQ(erased->GetFirstTree(), nullptr);
    EXPECT_NE(kept->GetFirstScenery(), nullptr);
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(window.captured);
}

TEST_F(TrackViewMouseToolsTest, TheTerrainEraserAndPainterChangeTheUserPointsUnderTheDrag)
{
    const cTerrain& terrain = *document.GetTerrain();
    document.AddTerrainPoint(Middle + 1.0f, Middle, 4.0f);
    document.AddTerrainPoint(Middle + 8.0f, Middle, 4.0f);
    // Clears the modified flag first, so that the check after each drag speaks for that drag
    // alone. Without the press, the move still carries the button flag and must do nothing.
    const auto drag = [this](CTrackView::Tool tool, bool pressed)
    {
        document.SetModifiedFlag(false);
        view.SetToolMode(tool);
        if (pressed)
            Press(Middle, Middle);
        Move(Middle, Middle);
        Release(Middle, Middle);
    };

    view.SetTerrainTexture("Rock.bmp");
    drag(CTrackView::PaintTextureTool, true);
    // Texture 0 is what an unpainted point has. Point 0 lies 1 m from the pointer and is painted;
    // point 1 lies 8 m away and keeps 0.
    EXPECT_NE(terrain.GetPointTexture(0), 0) << "within 5 of the pointer";
    EXPECT_EQ(terrain.GetPointTexture(1), 0);
    EXPECT_EQ(terrain.GetTextureName(terrain.GetPointTexture(0)), "Rock.bmp");
    EXPECT_TRUE(document.IsModified());

    // The drag without a press comes first, while both points are still there to be lost.
    drag(CTrackView::TerrainEraserTool, false);
    EXPECT_TRUE(terrain.IsUserPoint(0)) << "not without the button";
    EXPECT_FALSE(document.IsModified());
    drag(CTrackView::TerrainEraserTool, true);
    EXPECT_FALSE(terrain.IsUserPoint(0));
    // The other point still answers to index 1, so erasing a point does not shift the ones after
    // it.
    EXPECT_TRUE(terrain.IsUserPoint(1));
    EXPECT_TRUE(document.IsModified());
}

TEST_F(TrackViewMouseToolsTest, TerrainModeAddsAPointAtTheGroundTheSetHeightOrTheHeightAsked)
{
    for (const float x : {Middle - 50.0f, Middle + 50.0f})
        for (const float y : {Middle - 50.0f, Middle + 50.0f})
            document.AddTerrainPoint(x, y, 10.0f);
    // Four points of height 10 around the middle make flat ground there. The surface must be
    // generated before the first case can read the ground's height from it.
    document.GenerateTerrain(false, 0.0f, 0.0f);
    const cTerrain& terrain = *document.GetTerrain();
    view.SetToolMode(CTrackView::TerrainTool);

    struct Case
    {
        const char* what;
        bool shift;
        bool fixedHeight;
        std::optional<float> answer;
        std::optional<float> expected;
    };
    // The first case has both Shift and the fixed height, which shows that Shift wins: the point
    // gets the ground's 10 and not the 6.5 set.
    const Case cases[] = {
        {"with Shift, the ground there", true, true, std::nullopt, 10.0f},
        {"with Set Terrain Height, the height set", false, true, std::nullopt, 6.5f},
        {"else the height asked", false, false, 3.0f, 3.0f},
        {"asking cancelled", false, false, std::nullopt, std::nullopt},
    };
    float x = Middle - 4.0f;
    for (const Case& c : cases)
    {
        // Set again for each case, so that an answer given to the prompt in one cannot become the
        // height used in the next.
        view.SetNewTerrainPointHeight(6.5f);
        view.SetFixedTerrainHeight(c.fixedHeight);
        // An answer without a value stands for a cancelled prompt. In the first two cases the
        // prompt must not appear, so its answer does not matter.
        window.elevationAnswer = c.answer;
        window.elevationShown.reset();
        const std::uint32_t before = terrain.GetPointCount();
        if (c.shift)
            view.OnKeyDown(vk::Shift, 0, 0);
        Press(x, Middle);
        // Counted between press and release, so that the redraw asked for by the press does not
        // pass for that of the release.
        const int invalidated = window.invalidates;
        Release(x, Middle);
        view.OnKeyUp(vk::Shift);
        // The window is asked to draw the view again at once.
        EXPECT_GT(window.invalidates, invalidated) << c.what;

        ASSERT_EQ(terrain.GetPointCount(), before + (c.expected ? 1u : 0u)) << c.what;
        if (c.expected)
        {
            // A new point goes to the end of the list, so the count taken beforehand is its index.
            EXPECT_NEAR(terrain.GetPointX(before), x, RoundTrip) << c.what;
            EXPECT_FLOAT_EQ(terrain.GetPointHeight(before), *c.expected) << c.what;
        }
        EXPECT_EQ(window.elevationShown.has_value(), !c.shift && !c.fixedHeight) << c.what;
        // Moves on by 2 m so that each case adds its point on fresh ground.
        x += 2.0f;
    }
    EXPECT_EQ(window.elevationShown, 6.5f) << "the prompt shows the height kept";
    EXPECT_EQ(view.GetNewTerrainPointHeight(), 6.5f) << "cancelling keeps it";
}

TEST_F(TrackViewMouseToolsTest, AFenceRunsFromThePressToTheReleaseJoiningTheItemsThere)
{
    class KindWindow final : public FenceToolWindow
    {
    public:
        FenceToolOptions ReadOptions() override { return {.kind = 3}; }
    } fenceWindow;
    // A fence whose far end lies at (Middle - 2, Middle).
    document.AddSceneryItem(Middle - 6.0f, Middle, Middle - 2.0f, Middle, 0);
    view.SetFenceToolWindow(&fenceWindow);
    view.SetToolMode(CTrackView::CreateFenceTool);

    // The press is about 0.6 m from the end of the fence already there, near enough to join it.
    Press(Middle - 2.5f, Middle + 0.3f);
    Move(Middle + 4.0f, Middle + 4.0f);
    EXPECT_NE(PointerLabel(cD3DLabel::Line), nullptr) << "the fence is drawn as it is dragged";
    Release(Middle + 4.0f, Middle + 4.0f);

    // Kind 3 tells the new fence from the old one, which was added with kind 0. The new one is
    // looked for in the cell where it starts.
    const cSceneryItem* laid = nullptr;
    for (const cSceneryItem* item = document.GetCell(Middle - 2.0f, Middle, false)->GetFirstScenery(); item;
         item = item->GetNext())
    {
        if (item->GetTypeId() == 3)
            laid = item;
    }
    ASSERT_NE(laid, nullptr);
    // Compared exactly, without RoundTrip: the start is taken from the other fence's end and not
    // from the pointer's pixel.
    EXPECT_EQ(laid->GetX(), Middle - 2.0f) << "it starts on the other fence's end";
    EXPECT_EQ(laid->GetY(), Middle);
    EXPECT_NEAR(laid->GetP1(), Middle + 4.0f, RoundTrip);
    EXPECT_NEAR(laid->GetP2(), Middle + 4.0f, RoundTrip);
    EXPECT_TRUE(view.GetPointerLabels().empty());
    // The tool window is a local of this test, so the view must give it up before it goes.
    view.SetFenceToolWindow(nullptr);
}

TEST_F(TrackViewMouseToolsTest, TheSprayToolPlantsAlongTheDragAndABrushWithoutKindsPlantsNothing)
{
    TreeBrush brush;
    brush.kinds[4] = 1;
    // Equal limits leave no choice of size, so the width is known beforehand: a size of 10 gives a
    // tree 5 wide.
    brush.minSize = brush.maxSize = 10.0f;
    brush.density = 1.0f;
    brush.grid = 1;
    view.SetSpraySettings(brush);
    view.SetToolMode(CTrackView::SprayTool);
    Press(Middle - 5.0f, Middle + 3.0f);
    Move(Middle + 5.0f, Middle + 3.0f);
    Release(Middle + 5.0f, Middle + 3.0f);
    const std::vector<cTreeItem*> trees = TreesIn(document, Middle - 6.0f, Middle + 6.0f, Middle, Middle + 6.0f);
    ASSERT_FALSE(trees.empty());
    EXPECT_EQ(trees.front()->GetKind(), 4);
    EXPECT_FLOAT_EQ(trees.front()->GetWidth(), 5.0f);

    // No kind to draw: the stroke must still end.
    view.SetSpraySettings(TreeBrush{.minSize = 1.0f, .maxSize = 2.0f, .density = 1.0f});
    Press(Middle - 5.0f, Middle - 3.0f);
    Move(Middle + 5.0f, Middle - 3.0f);
    Release(Middle + 5.0f, Middle - 3.0f);
    // The rectangle stops short of y = Middle, so that the trees of the first stroke, which ran
    // north of it, are not counted.
    EXPECT_TRUE(TreesIn(document, Middle - 6.0f, Middle + 6.0f, Middle - 6.0f, Middle - 0.5f).empty());
}

} // namespace

TEST_F(TrackViewMouseToolsTest, CtrlLetGoOverAnotherWindowLeavesNoNodeSliding)
{
    // A heading of a quarter turn points east, so the link runs along x and sliding shows in x
    // alone.
    cNode* node = AddNode(Middle, Middle, std::numbers::pi / 2);
    cNode* far = AddNode(Middle + 40.0f, Middle, std::numbers::pi / 2);
    new cLink(&document, TrackLayingSettings{}, node, far);
    // With no tool chosen, a press and release on the spot make the node the current one, which is
    // the node the arrow keys would slide.
    Press(Middle, Middle);
    Release(Middle, Middle);
    ASSERT_EQ(view.GetCurrentNode(), node);

    // Ctrl+O opens a window, and Ctrl is let go inside it.
    view.OnKeyDown(vk::Control, 1, vk::ControlHeldFlag);
    const double yaw = view.GetCamera().yaw;
    // No release of Ctrl ever reached the view. The flags of this key press say that Ctrl is up,
    // and they must count for more than the earlier Ctrl press.
    view.OnKeyDown(vk::Right, 1, 0);
    EXPECT_EQ(node->GetX(), Middle) << "the node stays";
    EXPECT_NE(view.GetCamera().yaw, yaw) << "the camera turns";

    view.OnKeyDown(vk::Right, 1, vk::ControlHeldFlag);
    EXPECT_GT(node->GetX(), Middle) << "Ctrl held slides the node along its link";
}
