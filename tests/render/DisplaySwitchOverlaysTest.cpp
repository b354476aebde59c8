/*
 * Checks which texts and lines the display switches lay over the track. The fixture lays three
 * links that meet at a junction and points the camera along them. A test then sets an option,
 * calls Frame() for a node or for none, and compares the labels it returns. Switching the option
 * off again must leave the next frame empty.
 */
#include "render/DisplaySwitchOverlays.h"

#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "render/D3DLabelList.h"
#include "signalling/Signal.h"
#include "tests/render/HeadlessTrackView.h"
#include "trains/Train.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A copy of the parts of a label the tests compare. It stays valid when the next Frame() call
// empties the label list.
struct Seen
{
    std::uint8_t kind;
    std::string text;
    std::uint32_t colour;
};

// A line running north from 30 m ahead of the camera, with a junction 50 m
// ahead whose branch bears off to the east; the view looks level north.
class DisplaySwitchOverlaysTest : public HeadlessTrackView
{
protected:
    // The layout is placed relative to this point. At 20000 a float still resolves about 0.002 m,
    // far finer than the 0.5 m used to find the nodes.
    static constexpr float Base = 20000.0f;

    DisplaySwitchOverlaysTest()
    {
        view.Init();
        view.SetCamera(Base, 2.0f, Base, 0.0f, 0.0f, 10.0f);
        view.GetDevice()->UpdateProjection();
        TrackLayingSettings settings;
        settings.layParallel = 0;
        settings.autoHand = 0;
        document.LayLink(Base, Base + 30, 0, Base, Base + 50, 0, settings, false);
        document.LayLink(Base, Base + 50, 0, Base, Base + 90, 0, settings, false);
        document.LayLink(Base, Base + 50, 0, Base + 8, Base + 90, 0, settings, false);
        // The nodes are looked up by position. The first link ends where the other two start, so
        // the search at Base + 50 finds the node that all three share.
        signalNode = document.FindNearestNode(Base, Base + 30, 0.5f);
        junction = document.FindNearestNode(Base, Base + 50, 0.5f);
    }
    ~DisplaySwitchOverlaysTest() override
    {
        // These lists outlive the fixture, so types added by one test would still be there for the
        // next.
        TrackTypeList.Clear();
        OhleTypeList.Clear();
    }

    // The labels one frame's overlays added, oldest first.
    std::vector<Seen> Frame(const cNode* node)
    {
        // Drawing uses up the labels of the previous frame. Without it the list would still hold
        // them and an empty result could not be seen.
        RenderLabels(*view.GetLabelList(), *view.GetDevice());
        if (node != nullptr)
            AddNodeSwitchOverlays(*node, view);
        // Shunt labels come from the document's trains and not from a node, so this runs for a
        // null node too.
        AddShuntAssignmentLabels(view);
        std::vector<Seen> seen;
        // The list starts with the newest label, so each one is put in front of those already
        // copied.
        for (const cD3DLabel* label = view.GetLabelList()->GetFirst(); label; label = label->next.get())
            seen.insert(seen.begin(), {label->kind, label->text, label->colour});
        return seen;
    }

    cNode* signalNode = nullptr;
    cNode* junction = nullptr;
};

} // namespace

TEST_F(DisplaySwitchOverlaysTest, SignalLinksLeadToTheMarkedPointsOnly)
{
    ASSERT_NE(signalNode, nullptr);
    ASSERT_NE(junction, nullptr);
    // The constructor attaches the signal to the node at this point, which the next line confirms
    // before the labels depend on it.
    auto* signal = new cSignal(&document, Base, Base + 30);
    ASSERT_EQ(signalNode->GetFirstFeature(), signal);

    view.Options().signalAndPointLinks = 1;
    EXPECT_TRUE(Frame(signalNode).empty()) << "a signal without marks links nothing";

    signal->SetJunctionMark(1, junction->GetX(), junction->GetY());
    const std::vector<Seen> seen = Frame(signalNode);
    // One mark gives two labels: the line first, then its text in the same colour. Marks count
    // from 0 and texts from 1, so mark 1 reads "J2".
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, cD3DLabel::Line);
    EXPECT_EQ(seen[1].kind, cD3DLabel::Text);
    EXPECT_EQ(seen[1].text, "J2");
    EXPECT_EQ(seen[0].colour, seen[1].colour);

    view.Options().signalAndPointLinks = 0;
    EXPECT_TRUE(Frame(signalNode).empty());
}

TEST_F(DisplaySwitchOverlaysTest, TrackSettingsLabelEachLinkOnceFromItsStart)
{
    const std::int32_t concrete = TrackTypeList.AddType("Concrete");
    OhleTypeList.AddType("--none--");
    OhleTypeList.AddType("Heavy Wire");
    int leaving = 0;
    for (int end = 0; end < cNode::EndCount; ++end)
    {
        for (int slot = 0; slot < cNode::SlotCount; ++slot)
        {
            cLink* link = junction->GetLink(end, slot);
            // A node lists the links that end at it as well as those that start there. Skipping
            // the arriving link leaves it without a type.
            if (link == nullptr || link->GetStartNode() != junction)
                continue;
            link->SetType(concrete);
            link->SetOhleType("Heavy Wire");
            // The counter is 0 only for the first link found, so one link gets its wire switched
            // on. Both carry the name "Heavy Wire", but it is shown only where the wire is on.
            link->SetOHLE(leaving++ == 0);
        }
    }
    ASSERT_EQ(leaving, 2);
    junction->SetWireHeight(5.5f);
    view.Options().trackSettingLabels = 1;

    std::vector<std::string> texts;
    for (const Seen& seen : Frame(junction))
        texts.push_back(seen.text);
    // The slot order decides which label comes first, so the texts are sorted to make the
    // comparison independent of it.
    std::sort(texts.begin(), texts.end());
    // The wire stands 5.0 m high halfway between the junction's 5.5 m and
    // the far end's 4.5 m.
    EXPECT_EQ(texts, (std::vector<std::string>{"Concrete", "Concrete Heavy Wire 5.0"}))
        << "the two links leaving the junction; the one arriving is labelled from its own start";

    view.Options().trackSettingLabels = 0;
    EXPECT_TRUE(Frame(junction).empty());
}

TEST_F(DisplaySwitchOverlaysTest, ShuntAssignmentsShowOverTrainsThatHaveOne)
{
    // Puts a 20 m train on the line with its middle the given distance ahead of the camera, its
    // ends 10 m either side.
    const auto place = [this](const char* destination, float ahead)
    {
        CTrain* train = document.AddTrain(std::make_unique<CTrain>(&document, "Anything", 0.0f, 0.0f, 0.0f));
        train->SetEndPoint(0, Base, Base + ahead + 10);
        train->SetEndPoint(1, Base, Base + ahead - 10);
        train->SetShuntDestination(destination);
    };
    place("Yard 3", 60.0f);
    place("", 90.0f);
    // Behind the camera.
    place("Shed", -60.0f);

    EXPECT_TRUE(Frame(nullptr).empty()) << "\"Shunt Assignments\" is off";
    view.Options().shuntAssignmentLabels = 1;
    const std::vector<Seen> seen = Frame(nullptr);
    // One of the three trains qualifies: the second has an empty destination and the third, at
    // -60, is behind the camera.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Yard 3");
}
