/*
 * Runs the feature-building commands by id against a headless track view and checks what they
 * leave behind: the features chained on the nodes, the document's modified flag and the cell
 * opened for editing. The fixture lays a short line of linked nodes; a test then selects a point,
 * asks the command table whether a command is enabled, runs it and reads the features back by
 * lower-cased type name. Selecting comes before building because the selection decides which node
 * a command acts on. One parameterised suite covers commands that need no more than a node, and
 * separate tests cover those with further conditions.
 */
#include "ui/gui/FeatureCommands.h"

#include "app/Cell.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "platform/core/Strings.h"
#include "signalling/Signal.h"
#include "tests/render/HeadlessTrackView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

namespace F = FeatureCommand;

// A plain line of three nodes 100 m apart northward from (1000, 1000).
class FeatureCommandsTest : public HeadlessTrackView
{
protected:
    FeatureCommandsTest()
    {
        for (float along : {0.0f, 100.0f, 200.0f})
        {
            auto* node = new cNode(&document, 1000.0f, 1000.0f + along);
            node->SetHeading(0.0);
            document.GetCell(node->GetX(), node->GetY(), true)->AddNode(node);
            if (!line_.empty())
                new cLink(&document, TrackLayingSettings{}, line_.back(), node);
            // Pushed after the link is made, so that line_.back() above is still the previous
            // node. The first pass finds line_ empty and lays no link, which gives two links for
            // three nodes.
            line_.push_back(node);
        }
        // Cleared last, so that a later IsModified() tells of the command under test and not of
        // this setup.
        document.SetModifiedFlag(false);
    }

    // A failed ASSERT_TRUE returns from this helper alone; the calling test records the failure
    // and carries on with its next line.
    void Run(int id) { ASSERT_TRUE(RunViewCommand(id, view, nullptr)); }

    bool Enabled(int id) { return ViewCommandEntryState(*FindViewCommandEntry(id), view).enabled; }

    // Follows the node's feature chain from its first entry, so the names come in chain order and
    // a node without features gives an empty vector.
    static std::vector<std::string> Types(const cNode* node)
    {
        std::vector<std::string> types;
        for (const cFeature* feature = node->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
            types.push_back(platform::ToLower(feature->GetTypeName()));
        return types;
    }

    // In laying order: line_[0] stands at y 1000, line_[1] at 1100 and line_[2] at 1200.
    std::vector<cNode*> line_;
};

struct NewFeatureCase
{
    int id;
    // Written in lower case, because it is compared with the names Types() returns.
    const char* type;
    // Whether the cell's editor opens after the feature is built.
    bool edits;
};

class NewFeatureCommandTest : public FeatureCommandsTest, public ::testing::WithParamInterface<NewFeatureCase>
{
};

TEST_P(NewFeatureCommandTest, BuildsAtTheClickedNodeAndOpensItsPage)
{
    const NewFeatureCase& c = GetParam();
    EXPECT_FALSE(Enabled(c.id));
    // Half a metre to the side of line_[1], so the selection has to find a node near the click and
    // not exactly under it.
    view.SelectAt(1000.5f, 1100.0f);
    EXPECT_TRUE(Enabled(c.id));
    Run(c.id);
    // A level crossing puts its gates up when it connects.
    const std::vector<std::string> types = Types(line_[1]);
    // Counted rather than compared as a whole list, since a command may put more than one feature
    // on the node.
    EXPECT_EQ(std::count(types.begin(), types.end(), c.type), 1) << c.type;
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(window.editedNode, c.edits ? line_[1] : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NewFeatureCommandTest,
    ::testing::Values(NewFeatureCase{F::NewSpeedRestriction, "speed", true},
                      NewFeatureCase{F::NewIncrementer, "increment", true},
                      NewFeatureCase{F::NewStockChange, "stockchange", true},
                      NewFeatureCase{F::NewCombiner, "combiner", true},
                      NewFeatureCase{F::NewLocationMarker, "location", true},
                      NewFeatureCase{F::NewTurntable, "turntable", true}, NewFeatureCase{F::NewStop, "stop", true},
                      NewFeatureCase{F::NewUncouple, "uncouple", true},
                      NewFeatureCase{F::NewRouteChange, "routechange", true},
                      NewFeatureCase{F::NewReversal, "reverse", true}, NewFeatureCase{F::NewDivider, "divider", true},
                      NewFeatureCase{F::NewPanChange, "panchange", true},
                      NewFeatureCase{F::NewWhistle, "whistle", true}, NewFeatureCase{F::NewReflector, "reflect", true},
                      NewFeatureCase{F::NewSplitter, "splitter", true}, NewFeatureCase{F::NewRouteTag, "tag", true},
                      NewFeatureCase{F::NewGradientPost, "gradient", true},
                      NewFeatureCase{F::NewTrainSink, "sink", true}, NewFeatureCase{F::NewTrainSource, "source", true},
                      NewFeatureCase{F::NewTunnelMouth, "tunnel", true}, NewFeatureCase{F::NewShunt, "shunt", true},
                      NewFeatureCase{F::NewLevelCrossing, "levelcrossing", false},
                      NewFeatureCase{F::NewRoundHouse, "roundhouse", false},
                      NewFeatureCase{F::NewSignal, "signal", false}));

TEST_F(FeatureCommandsTest, WithoutANodePatternCommandsStillEditTheCellOthersDoNothing)
{
    // On the first link, away from both its nodes.
    view.SelectAt(1000.0f, 1050.0f);
    Run(F::NewReversal);
    EXPECT_NE(window.editedLink, nullptr);
    // Cleared so that a link found in the loop below can only come from the command just run.
    window.editedLink = nullptr;
    for (int id : {F::NewTurntable, F::NewStop, F::NewRouteChange, F::SetDriveOnSight})
    {
        // Run() also requires RunViewCommand to answer true, so a command that finds no node to
        // act on still counts as handled.
        Run(id);
        EXPECT_EQ(window.editedLink, nullptr) << id;
    }
    for (const cNode* node : line_)
        EXPECT_EQ(node->GetFirstFeature(), nullptr);
    EXPECT_FALSE(document.IsModified());
}

TEST_F(FeatureCommandsTest, DriveOnSightIsAlwaysOfferedAndEditsItsNode)
{
    EXPECT_TRUE(Enabled(F::SetDriveOnSight));
    view.SelectAt(1000.0f, 1100.0f);
    Run(F::SetDriveOnSight);
    EXPECT_EQ(Types(line_[1]), std::vector<std::string>{"dos"});
    EXPECT_EQ(window.editedNode, line_[1]);
}

TEST_F(FeatureCommandsTest, PointIndicatorIsOfferedOnlyAtPoints)
{
    view.SelectAt(1000.0f, 1100.0f);
    EXPECT_FALSE(Enabled(F::NewPointIndicator));
    auto* branch = new cNode(&document, 1020.0f, 1200.0f);
    branch->SetHeading(0.0);
    document.GetCell(branch->GetX(), branch->GetY(), true)->AddNode(branch);
    new cLink(&document, TrackLayingSettings{}, line_[1], branch);
    // The selection has not changed since the check above; the third link at line_[1] is what
    // turns the answer to true.
    EXPECT_TRUE(Enabled(F::NewPointIndicator));
    Run(F::NewPointIndicator);
    EXPECT_EQ(Types(line_[1]), std::vector<std::string>{"pointind"});
}

TEST_F(FeatureCommandsTest, NewSignalOnlyWhereThereIsNoneAndAReleaseLinksToAControlledOne)
{
    view.SelectAt(1000.0f, 1000.0f);
    Run(F::NewSignal);
    EXPECT_FALSE(Enabled(F::NewSignal));
    // The cast is unchecked and relies on the new signal being the first feature of line_[0].
    auto* signal = static_cast<cSignal*>(line_[0]->GetFirstFeature());

    view.SelectAt(1000.0f, 1200.0f);
    EXPECT_FALSE(Enabled(F::LinkToNewRelease)) << "the signal is not controlled";
    signal->SetControlled(true);
    EXPECT_TRUE(Enabled(F::LinkToNewRelease));
    Run(F::LinkToNewRelease);
    EXPECT_EQ(Types(line_[2]), std::vector<std::string>{"release"});
}

} // namespace
