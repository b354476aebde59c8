/*
 * Drives one splitting feature with trains built from library stock and checks what the document
 * holds afterwards: the shortened train, the detached part at the end of the train list, the
 * followed view and the calls made to the layout script. The fixture places the splitter on a node
 * once, and the tests call OnTrain directly instead of letting trains run up to it. Options are
 * set before OnTrain, because the split is complete when that call returns.
 */
#include "features/Splitter.h"

#include "features/FeatureFactory.h"
#include "platform/core/Archive.h"
#include "tests/features/FeatureBody.h"
#include "tests/features/StockFeatureFixture.h"
#include "tests/support/RecordingScript.h"
#include "tests/support/RecordingView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class SplitterTest : public StockFeatureFixture
{
protected:
    void SetUp() override
    {
        splitter_ = new cSplitter(&Document(), Base, Base);
        AddNode(Base, Base, 0.0)->AddFeature(splitter_);
        splitter_->SetLabel("Junction");
        // Trains made here stand on their node's end 0.
        splitter_->SetUpDn(0);
        auto script = std::make_unique<RecordingScript>("layout");
        // The document takes over the script below, so the bare pointer must be fetched before the
        // move leaves the unique_ptr empty.
        layout_ = script.get();
        Document().SetDocumentScript(std::move(script));
    }

    cSplitter* splitter_ = nullptr;
    const RecordingScript* layout_ = nullptr;
    RecordingView view_;
};

TEST_F(SplitterTest, TheDetachedPartRunsOnAtOnce)
{
    splitter_->SetRearRoute("Down");
    CTrain* train = Consist({"Class47", "Mk2", "Mk2", "Mk2"}, "Up");
    train->SetSpeed(12.0f);
    // No uncoupling count was set, so the default cuts behind the first vehicle: the locomotive
    // stays and three coaches leave.
    EXPECT_EQ(splitter_->OnTrain(train, 1, 1, &view_), 0);

    ASSERT_EQ(Document().GetTrainList().size(), 2u);
    CTrain* detached = Document().GetTrainList().back().get();
    EXPECT_EQ(train->GetComposition(), "Class47");
    EXPECT_EQ(detached->GetComposition(), "Mk2+Mk2+Mk2");
    EXPECT_EQ(train->GetRoute(), "Up");
    EXPECT_EQ(detached->GetRoute(), "Down");
    EXPECT_EQ(detached->GetStateCode(), CTrain::StateRunning);
    EXPECT_FLOAT_EQ(detached->GetSpeed(), 12.0f);
    EXPECT_EQ(detached->GetLocation(), "Junction");
    ASSERT_EQ(layout_->GetFunctionRuns().size(), 2u);
    EXPECT_EQ(layout_->GetFunctionRuns()[0].handler, "OnUncouple");
    EXPECT_EQ(layout_->GetFunctionRuns()[0].train, train);
    EXPECT_EQ(layout_->GetFunctionRuns()[1].train, detached);
    EXPECT_EQ(layout_->GetFunctionRuns()[1].location, "Junction");
}

TEST_F(SplitterTest, FromTheRearTheCountStartsAtTheLastVehicle)
{
    splitter_->SetFromRear(true);
    CTrain* train = Consist({"Class47", "Mk2", "Mk2", "Mk2"}, "Up");
    // Counted from the back, the default of one detaches a single coach and leaves three vehicles
    // in front. No rear route is set here, and the script hears nothing.
    splitter_->OnTrain(train, 1, 1, &view_);
    ASSERT_EQ(Document().GetTrainList().size(), 2u);
    EXPECT_EQ(train->GetComposition(), "Class47+Mk2+Mk2");
    EXPECT_EQ(Document().GetTrainList().back()->GetComposition(), "Mk2");
    EXPECT_TRUE(layout_->GetFunctionRuns().empty());
}

TEST_F(SplitterTest, TheViewGoesWithThePartThatCanMove)
{
    struct Case
    {
        std::vector<std::string> stock;
        bool viewMoves;
    };
    const Case cases[] = {
        {{"Mk2", "Class47", "Mk2"}, true},
        {{"Class47", "Mk2", "Mk2"}, false},
        {{"Tallow Pacific", "Tallow Pacific Tender", "Green Coach"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stock.front());
        // Both parts from the previous case are still in the document, while the check below
        // expects exactly two trains.
        Document().DeleteAllTrains();
        view_.SetFollowedTrain(nullptr);
        CTrain* train = Consist(c.stock, "Up");
        // Only the train's flag is set, not the view's pointer. A null pointer afterwards means
        // the splitter left the view alone.
        train->MarkFollowedFlag(true);
        splitter_->OnTrain(train, 1, 1, &view_);
        ASSERT_EQ(Document().GetTrainList().size(), 2u);
        CTrain* detached = Document().GetTrainList().back().get();
        EXPECT_EQ(view_.GetFollowedTrain(), c.viewMoves ? detached : nullptr);
        EXPECT_EQ(detached->IsFollowedByView(), c.viewMoves);
        EXPECT_EQ(train->IsFollowedByView(), !c.viewMoves);
    }
}

TEST_F(SplitterTest, TrainsItDoesNotSplitOnlyLearnWhereTheyAre)
{
    splitter_->SetOnly(1);
    splitter_->SetRouteList("Express");
    CTrain* refused = Consist({"Class47", "Mk2"}, "Local");
    splitter_->OnTrain(refused, 1, 1, &view_);
    // This train passes the route filter but has one vehicle, so there is nothing to detach.
    CTrain* single = Consist({"Class47"}, "Express");
    splitter_->OnTrain(single, 1, 1, &view_);
    for (const CTrain* train : {refused, single})
        EXPECT_EQ(train->GetLocation(), "Junction");
    EXPECT_EQ(refused->CountConsistVehicles(), 2);
    // Two trains were put in by hand, so this count shows that neither call added a part.
    EXPECT_EQ(Document().GetTrainList().size(), 2u);
}

TEST_F(SplitterTest, BodyRoundTripsAndTheFactoryMakesIt)
{
    splitter_->SetExcept(1);
    splitter_->SetRouteList("Express");
    splitter_->SetUncoupleAt(3);
    splitter_->SetRearRoute("Down");
    splitter_->SetFromRear(true);
    const auto loaded = LoadBody<cSplitter>("Splitter", StoreBody(*splitter_, &Document()), &Document());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsEqual(*splitter_));
    EXPECT_EQ(loaded->GetUncoupleAt(), 3);
    EXPECT_EQ(loaded->GetRearRoute(), "Down");
    EXPECT_TRUE(loaded->GetFromRear());

    SplitterPage page = loaded->OpenPage();
    page.rearRoute = "Branch";
    loaded->ClosePage(page, true);
    EXPECT_EQ(loaded->GetRearRoute(), "Branch");
}

} // namespace
