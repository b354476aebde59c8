/*
 * Checks the view's toggle command for a shunt move. The first use keeps the selected node's
 * position as the target and, when a train is followed, gives the document a track path; the
 * second use drops both. Each test clicks to select the node before issuing the command, and reads
 * the outcome from the kept point, the document's path and the command's enabled and checked
 * state.
 */
#include "app/Cell.h"
#include "network/Link.h"
#include "network/Node.h"
#include "tests/render/HeadlessTrackView.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// The first view looks straight down on (20000, 20000): a click at the
// middle of its window selects the node there, the end of a short line whose
// other end holds a train.
class TrackViewShuntMoveTest : public HeadlessTrackView
{
protected:
    TrackViewShuntMoveTest()
    {
        for (int i = 0; i < 4; ++i)
        {
            // The y values run 19850, 19900, 19950, 20000, so only the last node lies under the
            // middle of the window.
            auto* node = new cNode(&document, 20000.0f, 20000.0f - 50.0f * static_cast<float>(3 - i));
            node->SetHeading(0.0);
            document.GetCell(node->GetX(), node->GetY(), true)->AddNode(node);
            if (!line_.empty())
                new cLink(&document, TrackLayingSettings{}, line_.back(), node);
            line_.push_back(node);
        }
        train_ = std::make_unique<CTrain>(&document, "Loco", line_[0]->GetX(), line_[0]->GetY(), 20.0f);
    }

    void ClickMiddle()
    {
        view.OnLButtonDown(320, 240);
        view.OnLButtonUp(320, 240);
    }

    std::pair<bool, bool> CommandState() const
    {
        // Both start false, so a true in the result was set by the view.
        bool enabled = false;
        bool checked = false;
        view.OnUpdateSetShuntMove(enabled, checked);
        return {enabled, checked};
    }

    std::vector<cNode*> line_;
    std::unique_ptr<CTrain> train_;
};

TEST_F(TrackViewShuntMoveTest, TheCommandSendsTheFollowedTrainToTheSelectedNodeAndASecondUseDropsIt)
{
    ClickMiddle();
    ASSERT_EQ(view.GetCurrentNode(), line_[3]);
    EXPECT_EQ(CommandState(), std::make_pair(false, false)) << "no train is followed";

    view.SetFollowedTrain(train_.get());
    EXPECT_EQ(CommandState(), std::make_pair(true, false));
    view.SetShuntMove();
    EXPECT_TRUE(document.HasTrackPath());
    // All four nodes share one x, so y is what tells the line's end from the others.
    EXPECT_EQ(view.GetShuntMovePoint()[1], line_[3]->GetY());
    EXPECT_EQ(CommandState(), std::make_pair(true, true));

    view.SetShuntMove();
    EXPECT_FALSE(document.HasTrackPath());
    // A negative x marks that no point is kept.
    EXPECT_LT(view.GetShuntMovePoint()[0], 0.0f);
    EXPECT_EQ(CommandState(), std::make_pair(true, false));

    // A move still pending goes with the layout.
    view.SetShuntMove();
    ASSERT_TRUE(view.IsShuntMovePending());
    document.OnNewDocument();
    EXPECT_FALSE(view.IsShuntMovePending());
}

TEST_F(TrackViewShuntMoveTest, DroppingTheMoveEntersTheDrivenTrainOnTheLinkItReached)
{
    ClickMiddle();
    view.SetFollowedTrain(train_.get());
    train_->MarkFollowedFlag(true);
    view.SetShuntMove();
    // The middle link, from y 19900 to 19950, stands for a train stopped partway to the target.
    cLink* reached = line_[1]->LinkToward(line_[2]->GetX(), line_[2]->GetY());
    train_->SetOccupiedLink(reached);
    train_->RegisterOnTrack(true);
    EXPECT_TRUE(reached->GetOccupants().empty()) << "not entered on the move";

    view.SetShuntMove();
    EXPECT_EQ(reached->GetOccupants(), std::vector<CTrain*>{train_.get()});
    // Taken off the link again while both still exist: the train is destroyed before the base
    // fixture's document.
    train_->RegisterOnTrack(false);
}

TEST_F(TrackViewShuntMoveTest, WithoutAFollowedTrainOnlyThePointIsKept)
{
    ClickMiddle();
    view.SetShuntMove();
    EXPECT_FALSE(document.HasTrackPath());
    EXPECT_EQ(view.GetShuntMovePoint()[0], line_[3]->GetX());
    // With no train followed the command was disabled before; here the pending move alone enables
    // it.
    EXPECT_EQ(CommandState(), std::make_pair(true, true)) << "the pending move can be dropped";
}

} // namespace
