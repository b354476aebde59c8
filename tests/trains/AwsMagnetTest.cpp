#include "tests/support/RecordingView.h"
#include "tests/trains/TrainTrackFixture.h"

#include "signalling/Signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A line north with an AWS-fitted signal at its fifth node, 400 m from the
// start; the loco (wheelbase 14 m) passes the magnet once its centre is
// 107 m short of the signal.
class AwsMagnetTest : public TrainTrackFixture
{
protected:
    AwsMagnetTest()
    {
        line_ = StraightLine(7, 100.0f);
        signal_ = new cSignal(&Document(), line_[4]->GetX(), line_[4]->GetY());
        signal_->SetAws(true);
        train_ = Train({"Loco"}, line_[1], line_[2], 50.0f);
        train_->SetSpeed(10.0f);
        train_->SetSecondSignalPos(line_[4]->GetX(), line_[4]->GetY());
        train_->SetParam(VehicleParam::AwsIndicator, -1.0f);
        Document().AddView(&view_);
        view_.SetFollowedTrain(train_);
    }
    ~AwsMagnetTest() override { Document().RemoveView(&view_); }

    // The loco's centre this many metres short of the signal.
    void RunTo(float shortOfSignal)
    {
        train_->SetCentre(line_[4]->GetX(), line_[4]->GetY() - shortOfSignal, 0.0f);
        train_->CheckAwsMagnet(&view_);
    }

    void Approach()
    {
        for (const float shortOf : {150.0f, 120.0f, 108.0f, 106.0f, 90.0f})
            RunTo(shortOf);
    }

    std::vector<cNode*> line_;
    cSignal* signal_ = nullptr;
    CTrain* train_ = nullptr;
    RecordingView view_;
};

TEST_F(AwsMagnetTest, TheSignalsAspectDecidesBetweenWarningAndBell)
{
    struct Case
    {
        const char* aspect;
        bool on, caution, caution2, aws;
        std::vector<std::string> status;
        float indicator;
    };
    const std::vector<Case> cases = {
        {"danger", true, false, false, true, {"AWS", "AWSCAUTION"}, 0.0f},
        {"caution", false, true, false, true, {"AWS", "AWSCAUTION"}, 0.0f},
        {"second caution", false, false, true, true, {"AWS", "AWSCAUTION"}, 0.0f},
        {"clear", false, false, false, true, {"AWS", "AWS BELL"}, 1.0f},
        {"no AWS at the signal", true, false, false, false, {"AWS"}, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.aspect);
        signal_->SetOn(c.on);
        signal_->SetCaution(c.caution);
        signal_->SetCaution2Bit(c.caution2);
        signal_->SetAws(c.aws);
        train_->SetParam(VehicleParam::AwsIndicator, -1.0f);
        RunTo(300.0f);
        host_.Clear();

        Approach();
        EXPECT_EQ(host_.StatusTexts(0), c.status);
        EXPECT_EQ(train_->GetParam(VehicleParam::AwsIndicator), c.indicator);
    }
}

TEST_F(AwsMagnetTest, OnlyAFollowedTrainRunningForwardPassesTheMagnet)
{
    struct Case
    {
        const char* what;
        float speed;
        bool followed;
    };
    for (const Case& c :
         {Case{"backing", -5.0f, true}, Case{"standing", 0.0f, true}, Case{"not followed", 10.0f, false}})
    {
        SCOPED_TRACE(c.what);
        train_->SetSpeed(c.speed);
        view_.SetFollowedTrain(c.followed ? train_ : nullptr);
        host_.Clear();
        Approach();
        EXPECT_TRUE(host_.StatusTexts(0).empty());
    }
}

TEST_F(AwsMagnetTest, ANewNextSignalStartsItsOwnMagnet)
{
    Approach();
    host_.Clear();
    // Passing the signal makes the one after it next, already within its
    // magnet's distance: the magnet behind the train is never passed.
    train_->SetSecondSignalPos(line_[5]->GetX(), line_[5]->GetY());
    RunTo(-10.0f);
    RunTo(-20.0f);
    EXPECT_TRUE(host_.StatusTexts(0).empty());
    // The magnet of the signal after that is passed as the train comes up.
    train_->SetSecondSignalPos(line_[6]->GetX(), line_[6]->GetY());
    RunTo(-50.0f);
    RunTo(-100.0f);
    EXPECT_EQ(host_.StatusTexts(0), (std::vector<std::string>{"AWS"}));
}

} // namespace
