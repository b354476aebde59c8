/*
 * Checks PlaceQuickSignals on a straight line of nodes: it walks on from a start node and puts a
 * signal at the first node beyond each spacing, until the line ends, a node already has a signal
 * or the track divides. The fixture lays the line with one signal at its start; a test alters the
 * line if it needs to, runs the walk and reads back which nodes carry signals.
 */
#include "ui/QuickSignals.h"

#include "network/Link.h"
#include "tests/signalling/SignalFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A plain line northward from y = 1000, a node every 300 m up to 2.5 km.
class QuickSignalsTest : public SignalFixture
{
protected:
    QuickSignalsTest()
    {
        AddType("Home", "");
        for (float along : {0.0f, 300.0f, 600.0f, 900.0f, 1200.0f, 1500.0f, 1800.0f, 2100.0f, 2400.0f, 2500.0f})
        {
            cNode* node = AddNode(1000.0f, 1000.0f + along);
            node->SetHeading(0.0);
            if (!line_.empty())
                new cLink(&Document(), TrackLayingSettings{}, line_.back(), node);
            line_.push_back(node);
        }
        // Northward is along the heading, end 0.
        start_ = new cSignal(&Document(), 1000.0f, 1000.0f);
        start_->SetUpDn(0);
    }

    // Distances along the line of the nodes that carry a signal.
    std::vector<float> Signalled() const
    {
        std::vector<float> at;
        for (const cNode* node : line_)
        {
            // The features of a node form a chain. A node with two signals is listed twice, so a
            // doubled signal fails the comparison.
            for (cFeature* feature = node->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
            {
                if (feature->IsType("signal"))
                    at.push_back(node->GetY() - 1000.0f);
            }
        }
        return at;
    }

    // In order northward: line_[4] stands at 1200 and line_[5] at 1500.
    std::vector<cNode*> line_;
    cSignal* start_;
};

TEST_F(QuickSignalsTest, ASignalStandsAtTheFirstNodeBeyondEachSpacingUpToTheDeadEnd)
{
    const std::array<float, 2> last = PlaceQuickSignals(Document(), *line_.front(), "Home", 1000.0f);
    // Nodes are 300 apart, so the first beyond 1000 is at 1200. The next spacing counts from that
    // signal: 2200 is passed at 2400.
    EXPECT_EQ(Signalled(), (std::vector<float>{0.0f, 1200.0f, 2400.0f}));
    // The y of the dead end, 1000 + 2500, and not that of the last signal at 3400.
    EXPECT_FLOAT_EQ(last[1], 3500.0f);
    auto* placed = static_cast<cSignal*>(line_[4]->GetFirstFeature());
    EXPECT_EQ(placed->GetSignalTypeName(), "Home");
    EXPECT_EQ(placed->GetUpDn(), 0);
}

TEST_F(QuickSignalsTest, TheWalkEndsAtASignalledNode)
{
    // Stands at distance 1800, so the 1800 expected below is this signal and not a placed one.
    new cSignal(&Document(), 1000.0f, 2800.0f);
    PlaceQuickSignals(Document(), *line_.front(), "Home", 1000.0f);
    EXPECT_EQ(Signalled(), (std::vector<float>{0.0f, 1200.0f, 1800.0f}));
}

TEST_F(QuickSignalsTest, TheWalkEndsAtPoints)
{
    cNode* branch = AddNode(1030.0f, 2600.0f);
    branch->SetHeading(0.0);
    // A second link onward from the node at 1500 makes points there, so the signal due at 2400 is
    // not reached.
    new cLink(&Document(), TrackLayingSettings{}, line_[5], branch);
    PlaceQuickSignals(Document(), *line_.front(), "Home", 1000.0f);
    EXPECT_EQ(Signalled(), (std::vector<float>{0.0f, 1200.0f}));
}

} // namespace
