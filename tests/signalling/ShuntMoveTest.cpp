#include "signalling/ShuntMove.h"

#include "signalling/Signal.h"
#include "tests/network/TrackNetworkFixture.h"

#include <memory>
#include <vector>

namespace
{

class ShuntMoveTest : public TrackNetworkFixture
{
protected:
    // A line with a cleared signal at its second node, and a train at its
    // first node stopped at that signal.
    void SetUp() override
    {
        line_ = Line(Base, Base, 7);
        signal_ = new cSignal(&Document(), line_[1]->GetX(), line_[1]->GetY());
        signal_->SetUpDn(0);
        signal_->SetControlled(true);
        new cSignal(&Document(), line_[6]->GetX(), line_[6]->GetY());
        ASSERT_EQ(signal_->SetRoute("Down", nullptr, 0), 1);
        signal_->ClearOn();
        train_ = std::make_unique<CTrain>(&Document(), "Loco", line_[0]->GetX(), line_[0]->GetY(), 20.0f);
        train_->SetStoppedSignalPos(line_[1]->GetX(), line_[1]->GetY());
    }

    bool MarkedForShunting(int from) const
    {
        return line_[from]
            ->LinkToward(line_[from + 1]->GetX(), line_[from + 1]->GetY())
            ->IsReservedBy(-2.0f, -2.0f);
    }

    std::vector<cNode*> line_;
    cSignal* signal_ = nullptr;
    std::unique_ptr<CTrain> train_;
};

TEST_F(ShuntMoveTest, PointBetweenNodesTakesTheLinksStartNodeAndMarksThePath)
{
    ASSERT_TRUE(SetShuntMove(Document(), *train_, Base, line_[4]->GetY() + 25.0f));
    EXPECT_TRUE(signal_->IsOn());
    EXPECT_TRUE(signal_->GetRoutePoints().empty());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(MarkedForShunting(i)) << i;
    EXPECT_FALSE(MarkedForShunting(4));
    EXPECT_TRUE(Document().HasTrackPath());
    float x = 0.0f;
    float y = 0.0f;
    train_->GetStoppedSignalPos(x, y);
    EXPECT_EQ(x, -1.0f);
}

TEST_F(ShuntMoveTest, WithoutAPathTheSignalsAreStillReleasedAndNothingIsMarked)
{
    cNode* island = AddNode(Base + 500.0f, Base, AlongY);
    EXPECT_FALSE(SetShuntMove(Document(), *train_, island->GetX(), island->GetY()));
    EXPECT_TRUE(signal_->IsOn());
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(MarkedForShunting(i)) << i;
    EXPECT_FALSE(Document().HasTrackPath());
}

// Behind the train, the signal it last passed still holds the route it set
// for it: that route goes, and the train no longer asks the signal ahead
// for one while it stands. A route set for another train stays.
TEST_F(ShuntMoveTest, TheSignalTheTrainLastPassedLetsItsRouteGo)
{
    CTrain other(&Document(), "Loco", line_[0]->GetX(), line_[0]->GetY(), 20.0f);
    for (const bool forThisTrain : {true, false})
    {
        SCOPED_TRACE(forThisTrain ? "routed for the train" : "routed for another");
        signal_->CancelRoute();
        signal_->PutOn();
        ASSERT_EQ(signal_->SetRoute("Down", forThisTrain ? train_.get() : &other, 0), 1);
        signal_->ClearOn();
        train_->SetWaitSignal(signal_);
        train_->SetStoppedSignalPos(line_[6]->GetX(), line_[6]->GetY());
        train_->SetSecondSignalPos(line_[6]->GetX(), line_[6]->GetY());

        ClearTrainRouteAhead(Document(), *train_);

        EXPECT_EQ(signal_->GetRoutePoints().empty(), forThisTrain);
        EXPECT_EQ(line_[2]->LinkToward(line_[3]->GetX(), line_[3]->GetY())->IsReserved(true), !forThisTrain);
        float x = 0.0f;
        float y = 0.0f;
        train_->GetSecondSignalPos(x, y);
        EXPECT_EQ(x, -1.0f);
        EXPECT_EQ(y, -1.0f);
    }
}

} // namespace
