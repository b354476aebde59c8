/*
 * Checks what a train does to the track it runs over while the track setting window is open. The
 * view reads the two option windows at each train step and at each node reached; if setting is on,
 * reaching a node writes the ticked settings to the link and node, and lines up nodes lying beside
 * the track at the double line spacing. Fake windows supply the options, so a test fills in their
 * fields, calls the view's train handlers directly and then looks at the nodes, the link and the
 * document's modified flag.
 */
#include "app/Cell.h"
#include "network/Link.h"
#include "network/Node.h"
#include "render/Device.h"
#include "render/LinkBuildQueue.h"
#include "render/SettingTrainWindows.h"
#include "render/TrackLayingOptionsWindow.h"
#include "tests/render/HeadlessTrackView.h"

#include <cmath>
#include <numbers>

namespace
{

// Stands in for the window with a plain field: what a test writes to options is what the view
// reads at its next call.
class FakeTrackSettingWindow final : public TrackSettingWindow
{
public:
    TrackSettingOptions options;
    TrackSettingOptions ReadOptions() override { return options; }
};

// The "Track Laying Options" window as the person left it.
class FakeTrackLayingWindow final : public TrackLayingOptionsWindow
{
public:
    // A read copies this whole, so the view's own settings are replaced and not merged.
    TrackLayingSettings shown;
    int reads = 0;
    void ReadInto(TrackLayingSettings& settings) override
    {
        settings = shown;
        ++reads;
    }
};

// Lays one link of 100 m between two nodes, with the train at the first. The values put in the
// laying window are the ones the tests look for on the track afterwards.
class TrackSettingTrainTest : public HeadlessTrackView
{
protected:
    TrackSettingTrainTest()
    {
        laying.shown.doubleLineSpacing = 4.5f;
        laying.shown.trackTypeId = 3;
        laying.shown.speedLimit = 40.0f;
        laying.shown.ohle = 1;
        view.SetTrackLayingOptionsWindow(&laying);
        view.SetTrackSettingWindow(&setting);
        train = AddNode(20000.0f, 20000.0f, 0.0);
        train->SetZ(10.0f);
        far = AddNode(20000.0f, 20100.0f, 0.0);
        link = new cLink(&document, TrackLayingSettings{}, train, far);
        // The link may hang on either end of the train's node, so the end is looked up. The side
        // that counts as right depends on it.
        end = train->GetLink(1, 0) == link ? 1 : 0;
        // Across the train's heading, to its right.
        rightward = end == 1 ? -1.0f : 1.0f;
        // Clears what the set-up may have marked, so that IsModified later answers for the train's
        // step alone.
        document.SetModifiedFlag(false);
    }
    ~TrackSettingTrainTest() override
    {
        // The fake windows are members of this class and are destroyed before the base class with
        // its view, so the view must let go of them first.
        view.SetTrackSettingWindow(nullptr);
        view.SetTrackLayingOptionsWindow(nullptr);
    }

    cNode* AddNode(float x, float y, double heading)
    {
        auto* node = new cNode(&document, x, y);
        node->SetHeading(heading);
        document.GetCell(x, y, true)->AddNode(node);
        return node;
    }

    FakeTrackLayingWindow laying;
    FakeTrackSettingWindow setting;
    cNode* train = nullptr;
    cNode* far = nullptr;
    cLink* link = nullptr;
    int end = 0;
    float rightward = 1.0f;
};

TEST_F(TrackSettingTrainTest, WithSettingOffTheWindowsAreReadButNothingChanges)
{
    setting.options.setTrackType = true;
    setting.options.setSpeed = true;
    setting.options.right = true;
    // 4.3 m aside with a spacing of 4.5 m, this node is one that would be lined up if setting were
    // on.
    cNode* beside = AddNode(20000.0f + rightward * 4.3f, 20000.2f, 0.0);
    beside->SetZ(3.0f);

    // A mere step already takes over the window's values; the node reached afterwards reads them a
    // second time.
    view.OnTrainStep(*train, end, 0, 0.5f);
    EXPECT_EQ(laying.reads, 1);
    EXPECT_FLOAT_EQ(view.GetTrackLayingSettings().doubleLineSpacing, 4.5f);
    view.OnTrainReachesNode(*train, end, 0);

    EXPECT_EQ(laying.reads, 2);
    EXPECT_EQ(link->GetTrackTypeId(), 0);
    EXPECT_EQ(link->GetLimit(), TrackLayingSettings{}.speedLimit);
    EXPECT_FLOAT_EQ(beside->GetX(), 20000.0f + rightward * 4.3f);
    EXPECT_FLOAT_EQ(beside->GetZ(), 3.0f);
    EXPECT_FALSE(document.IsModified());
}

TEST_F(TrackSettingTrainTest, OnlyTheChosenSettingsReachTheTrack)
{
    setting.options.settingOn = true;
    setting.options.setTrackType = true;
    setting.options.setSpeed = true;
    setting.options.setWireHeight = true;
    // Type and speed limit belong to the link, but the wire height goes to the node the train has
    // reached.
    laying.shown.ohleHeight = 5.5f;

    view.OnTrainReachesNode(*train, end, 0);

    EXPECT_EQ(link->GetTrackTypeId(), 3);
    EXPECT_FLOAT_EQ(link->GetLimit(), 40.0f);
    EXPECT_FALSE(link->HasOhle()) << "\"Set OHLE\" is not ticked";
    EXPECT_FLOAT_EQ(train->GetWireHeight(), 5.5f);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(TrackSettingTrainTest, ASetTrackIsDrawnAnewWithItsNewType)
{
    setting.options.settingOn = true;
    setting.options.setTrackType = true;
    LinkRenderState& state = link->GetRenderState();
    // Gives the link a drawing, so that there is something to discard when its type changes.
    state.mainObject.reset(view.GetDevice()->NewObject());
    const int queued = view.GetLinkBuildQueue().GetDeleteQueueCount();

    view.OnTrainReachesNode(*train, end, 0);

    ASSERT_EQ(link->GetTrackTypeId(), 3);
    EXPECT_EQ(state.mainObject, nullptr) << "the drawing of the old type goes";
    // The old drawing may already be queued for deletion or still be held as the outgoing one, and
    // either counts.
    EXPECT_GT(view.GetLinkBuildQueue().GetDeleteQueueCount() + (state.outgoingMainObject ? 1 : 0), queued);
}

TEST_F(TrackSettingTrainTest, TracksBesideAreLinedUpWithinTheAngle)
{
    constexpr double Degree = std::numbers::pi / 180.0;
    struct Case
    {
        const char* name;
        bool right;
        double heading; // of the node beside, against the train's track
        bool moved;
        float height;
    };
    // The angle is taken without regard to direction: 178 degrees is 2 degrees from parallel and
    // is lined up like 3. At 30 degrees a node on the right still takes the train's height of 10,
    // while one on the left keeps its 3.
    const Case cases[] = {
        {"right, nearly parallel", true, 3.0 * Degree, true, 10.0f},
        {"right, laid the other way", true, 178.0 * Degree, true, 10.0f},
        {"right, at an angle: height only", true, 30.0 * Degree, false, 10.0f},
        {"left, at an angle: untouched", false, 30.0 * Degree, false, 3.0f},
        {"left, nearly parallel", false, -5.0 * Degree, true, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fake keeps its options between cases, so they are cleared before the one side under
        // test is ticked.
        setting.options = {};
        setting.options.settingOn = true;
        setting.options.right = c.right;
        setting.options.leftSnap = !c.right;
        const float side = c.right ? rightward : -rightward;
        // With the link on end 0 the track runs against the node's heading, so half a turn is
        // added to measure the case's angle from the track.
        const double trainHeading = end == 1 ? train->GetHeading() : train->GetHeading() + std::numbers::pi;
        // Starts 0.3 m short of the spacing and 0.3 m along the track, so a move shows in both
        // coordinates: 4.2 becomes 4.5 and 20000.3 becomes 20000.
        const float startX = 20000.0f + side * 4.2f;
        cNode* beside = AddNode(startX, 20000.3f, trainHeading + c.heading);
        beside->SetZ(3.0f);

        view.OnTrainReachesNode(*train, end, 0);

        EXPECT_NEAR(beside->GetX(), c.moved ? 20000.0f + side * 4.5f : startX, 1e-3);
        EXPECT_NEAR(beside->GetY(), c.moved ? 20000.0f : 20000.3f, 1e-3);
        EXPECT_FLOAT_EQ(beside->GetZ(), c.height);
        // Takes the node away again, or the next case on the same side would find two nodes beside
        // the train. Its cell is looked up from its present position, since it may have moved.
        document.GetCell(beside->GetX(), beside->GetY(), false)->DeleteNode(document, beside);
    }
}

TEST_F(TrackSettingTrainTest, TheTrainsOwnNodeIsNeverSnapped)
{
    // Far out the plan positions are so coarse that the point 3 cm beside
    // the node rounds back to within the search of the node itself.
    setting.options.settingOn = true;
    setting.options.right = true;
    // At 600000 neighbouring float values are 0.0625 apart, so 600000.03 rounds back to 600000,
    // the node's own position.
    laying.shown.doubleLineSpacing = 0.03f;
    cNode* lone = AddNode(600000.0f, 600000.0f, 0.0);
    lone->SetZ(2.0f);
    const int loneEnd = 1;

    // Both steps run into the same case, yet one message is expected.
    for (int step = 0; step < 2; ++step)
        view.OnTrainReachesNode(*lone, loneEnd, 0);

    EXPECT_EQ(lone->GetX(), 600000.0f);
    EXPECT_EQ(lone->GetY(), 600000.0f);
    EXPECT_EQ(lone->GetHeading(), 0.0);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"SNAP ERROR"}) << "once while the window is open";
}

TEST_F(TrackSettingTrainTest, ASpacingOfNothingSnapsNothing)
{
    setting.options.settingOn = true;
    setting.options.right = true;
    laying.shown.doubleLineSpacing = 0.0f;
    // Half a metre aside and with snapping to the right on, this node would be pulled onto the
    // train's own track if a spacing of 0 were accepted.
    cNode* beside = AddNode(20000.0f + rightward * 0.5f, 20000.0f, 0.0);

    view.OnTrainReachesNode(*train, end, 0);

    EXPECT_FLOAT_EQ(beside->GetX(), 20000.0f + rightward * 0.5f);
}

} // namespace
