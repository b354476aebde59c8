#include "features/DrvOSght.h"
#include "features/Increment.h"
#include "features/Location.h"
#include "features/PanChange.h"
#include "features/Reflect.h"
#include "features/Release.h"
#include "features/RouteChange.h"
#include "signalling/Signal.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

namespace
{

// A line of nodes, each with a feature, that a train passes from west to
// east, meeting each feature as it arrives and again as it stays; at the
// east end it is sent back and passes them all the other way.
class TrainPassingFeaturesTest : public FeatureFixture
{
protected:
    TrainPassingFeaturesTest()
    {
        Document().GetCell(100.0f, 100.0f, true)->SetLabel("West");
        Document().GetCell(1000.0f, 100.0f, true)->SetLabel("East");
        AddNode(1100.0f, 300.0f);
        signal_ = new cSignal(&Document(), 1100.0f, 300.0f);

        auto* change = new cRouteChange(&Document());
        change->SetRouteList("Stopper*>Express*");
        auto* increment = new cIncrement(&Document());
        auto* release = new cRelease(&Document(), 1100.0f, 300.0f);
        release->SetOnly(1);
        release->SetRouteList("Express*");
        auto* sight = new cDrvOSght(&Document());
        auto* pan = new cPanChange(&Document());
        pan->SetRaisesPantographs(false);
        pan->SetUpDn(0);
        auto* reflect = new cReflect(&Document(), 1000.0f, 100.0f);
        line_ = {change, increment, release, sight, pan, new cLocation(&Document(), 100.0f, 100.0f, false),
                 reflect};
        float x = 100.0f;
        for (cFeature* feature : line_)
        {
            AddNode(x, 100.0f)->AddFeature(feature);
            x += 150.0f;
        }
    }

    // Each feature meets the train as it arrives and once more as it stays,
    // in the order the train comes to them.
    void Pass(CTrain& train, bool eastwards)
    {
        for (std::size_t i = 0; i < line_.size(); ++i)
        {
            cFeature* feature = line_[eastwards ? i : line_.size() - 1 - i];
            const int upDown = train.GetUpDown();
            feature->OnTrain(&train, 1, upDown, nullptr);
            if (train.GetUpDown() == upDown)
                feature->OnTrain(&train, 0, upDown, nullptr);
        }
    }

    cSignal* signal_ = nullptr;
    std::vector<cFeature*> line_;
};

TEST_F(TrainPassingFeaturesTest, ATrainThereAndBack)
{
    auto train = MakeTrain("Stopper4");
    train->SetPantographs(1, 0.0f, 0);
    const int holds = signal_->GetHoldCount();

    Pass(*train, true);
    // Renamed, renumbered once, released once, on sight, sent back at the
    // east end.
    EXPECT_EQ(train->GetRoute(), "Express5");
    EXPECT_EQ(signal_->GetHoldCount(), holds + 1);
    EXPECT_EQ(train->GetDriveOnSight(), 1);
    EXPECT_EQ(train->GetLocation(), "East");
    EXPECT_EQ(train->GetUpDown(), 0);
    EXPECT_EQ(train->GetPantographWanted(0), 1);

    Pass(*train, false);
    // Westwards only the pantograph change and the marker act.
    EXPECT_EQ(train->GetRoute(), "Express5");
    EXPECT_EQ(signal_->GetHoldCount(), holds + 1);
    EXPECT_EQ(train->GetPantographWanted(0), 0);
    EXPECT_EQ(train->GetLocation(), "West");
    EXPECT_EQ(train->GetDirection(), 0);
}

} // namespace
