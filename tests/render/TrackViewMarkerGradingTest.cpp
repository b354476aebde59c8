/*
 * Checks how the view grades heights between its two markers: along a line, across parallel lines
 * and as a plane over a selected area, and how it measures the track between them. A test lays
 * nodes in the fixture's document, puts the markers on node positions, calls the view and reads
 * the heights back from the nodes. Markers, tool and track settings stay in the view from call to
 * call, so later steps of a test build on earlier ones.
 */
#include "tests/trains/TrainTrackFixture.h"

#include "network/TrackLayingSettings.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// A line north with the markers on its first and last node.
class TrackViewMarkerGradingTest : public TrainTrackFixture
{
protected:
    // One node is laid per height, 100 apart, so a rise of 10 between neighbours is a gradient of
    // 0.1.
    std::vector<cNode*> MarkedLine(std::initializer_list<float> heights)
    {
        std::vector<cNode*> line = StraightLine(static_cast<int>(heights.size()), 100.0f);
        auto height = heights.begin();
        for (cNode* node : line)
            node->SetZ(*height++);
        view_.SetMarker(1, line.front()->GetX(), line.front()->GetY());
        view_.SetMarker(2, line.back()->GetX(), line.back()->GetY());
        return line;
    }
    std::vector<float> Heights(const std::vector<cNode*>& nodes) const
    {
        std::vector<float> heights;
        for (const cNode* node : nodes)
            heights.push_back(node->GetHeight());
        return heights;
    }
    void SetSpacing(float spacing)
    {
        // Starts from the view's current settings so that the other fields keep their values.
        TrackLayingSettings settings = view_.GetTrackLayingSettings();
        settings.doubleLineSpacing = spacing;
        view_.SetTrackLayingSettings(settings);
    }

    // Declared before the view, which takes its address, so that it is built first and destroyed
    // last.
    platform::gfx::RecordingDeviceFactory factory_;
    CTrackView view_{document_.get(), &factory_};
};

TEST_F(TrackViewMarkerGradingTest, ALockedNodeSplitsTheGradeUnlessIntermediateHeightsAreIgnored)
{
    auto line = MarkedLine({0.0f, 7.0f, 5.0f, 3.0f, 40.0f});
    line[2]->SetLock(1);

    view_.GradeBetweenMarkers(false, false);
    // The lock at 5 cuts the grade in two: 0 to 5 puts 2.5 on the node between, and 5 to 40 puts
    // 22.5 there.
    EXPECT_EQ(Heights(line), (std::vector<float>{0.0f, 2.5f, 5.0f, 22.5f, 40.0f}));

    view_.GradeBetweenMarkers(false, true);
    // Now the lock is passed over as well: 40 over four steps is 10 a step, and the locked node
    // goes from 5 to 20.
    EXPECT_EQ(Heights(line), (std::vector<float>{0.0f, 10.0f, 20.0f, 30.0f, 40.0f}));
    EXPECT_NEAR(line[1]->GetGradientAngle(), std::atan(0.1), 1e-4) << "gradients follow the new heights";
}

TEST_F(TrackViewMarkerGradingTest, ParallelLinesTakeTheHeightOutToTheLastLineFoundAtTheSpacing)
{
    SetSpacing(4.5f);
    struct Case
    {
        const char* what;
        std::vector<float> offsets;
        bool gradeParallel;
        std::vector<bool> graded;
    };
    // The search goes outwards one spacing at a time. With no line at 9.0 it ends there, so the
    // line at 13.5 keeps its height although it is a multiple of 4.5.
    const Case cases[] = {
        {"every line at a multiple", {4.5f, 9.0f, 13.5f, -4.5f}, true, {true, true, true, true}},
        {"a gap ends the search", {4.5f, 13.5f}, true, {true, false}},
        {"not asked for", {4.5f}, false, {false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto line = MarkedLine({0.0f, 0.0f, 20.0f});
        std::vector<cNode*> beside;
        for (float offset : c.offsets)
            beside.push_back(AddNode(line[1]->GetX() + offset, line[1]->GetY()));

        view_.GradeBetweenMarkers(c.gradeParallel, false);

        ASSERT_FLOAT_EQ(line[1]->GetHeight(), 10.0f);
        for (std::size_t i = 0; i < beside.size(); ++i)
            EXPECT_EQ(beside[i]->GetHeight() == 10.0f, c.graded[i]) << c.offsets[i];
    }
}

TEST_F(TrackViewMarkerGradingTest, DistanceIsTheSumOfStraightStepsAndNoneWithoutTrack)
{
    cNode* a = AddNode(Base, Base);
    cNode* b = AddNode(Base + 30.0f, Base + 40.0f, 0.6);
    cNode* c = AddNode(Base + 30.0f, Base + 100.0f);
    Lay(a, b);
    Lay(b, c);
    view_.SetMarker(1, Base, Base);
    view_.SetMarker(2, Base + 30.0f, Base + 100.0f);
    ASSERT_TRUE(view_.DistanceBetweenMarkers().has_value());
    // The first step is 30 east and 40 north, so 50 long, and the second is 60 due north. The
    // heading of 0.6 at the middle node adds nothing to the sum.
    EXPECT_NEAR(*view_.DistanceBetweenMarkers(), 110.0f, 1e-3f);

    // No node lies at (-1, -1), so there is no track to measure, and the grading that follows must
    // leave the heights alone.
    view_.SetMarker(2, -1.0f, -1.0f);
    EXPECT_FALSE(view_.DistanceBetweenMarkers().has_value());
    view_.GradeBetweenMarkers(true, true);
    EXPECT_EQ(b->GetHeight(), 0.0f);
}

TEST_F(TrackViewMarkerGradingTest, TheAreaTakesThePlaneRisingFromMarkerToMarkerLevelAcross)
{
    cNode* first = AddNode(Base, Base);
    cNode* last = AddNode(Base + 100.0f, Base);
    last->SetZ(10.0f);
    cNode* across = AddNode(Base + 50.0f, Base + 30.0f);
    cNode* outside = AddNode(Base + 50.0f, Base + 200.0f);
    cLink* link = Lay(first, across);
    // Empties the list of links waiting to be rebuilt, so that the link found in it at the end was
    // put there by the grading and not by laying it.
    Document().TakeLinkRebuilds();
    view_.SetMarker(1, Base, Base);
    view_.SetMarker(2, Base + 100.0f, Base);
    // Markers alone are not enough: the area tool and a selected area are needed too.
    EXPECT_FALSE(view_.CanGradeAreaFromMarkers());
    view_.SetToolMode(CTrackView::SelectAreaTool);
    // The order is both x limits, then both y limits. The node 200 to the north lies beyond the
    // limit of 50.
    view_.SetSelectionCorners({Base - 20.0f, Base + 120.0f, Base - 20.0f, Base + 50.0f});
    ASSERT_TRUE(view_.CanGradeAreaFromMarkers());

    view_.GradeAreaFromMarkers();

    EXPECT_NEAR(first->GetHeight(), 0.0f, 1e-3f);
    EXPECT_NEAR(last->GetHeight(), 10.0f, 1e-3f);
    // Halfway along the 100 between the markers gives half of the rise of 10. The 30 to the side
    // does not count.
    EXPECT_NEAR(across->GetHeight(), 5.0f, 1e-3f);
    EXPECT_EQ(outside->GetHeight(), 0.0f);
    const std::vector<cLink*> rebuilt = Document().TakeLinkRebuilds();
    EXPECT_NE(std::find(rebuilt.begin(), rebuilt.end(), link), rebuilt.end())
        << "drawn again at its new heights";
}

} // namespace
