/*
 * Checks how an uncoupler splits a train that arrives at its node. OnTrain tells the train its
 * location if the uncoupler has a label, decides whether to act on the train, and then cuts it at
 * the set count: the detached vehicles become a new train at the end of the document's list and
 * the rest halts. The tests place trains by hand and call OnTrain directly. Others cover trains
 * that are left whole, the stored body and the property page.
 */
#include "features/Uncouple.h"

#include "app/Cell.h"
#include "features/FeatureFactory.h"
#include "platform/core/Archive.h"
#include "tests/features/ArrivingTrain.h"
#include "tests/features/FeatureBody.h"
#include "tests/network/NetworkFixture.h"
#include "tests/support/RecordingScript.h"
#include "tests/support/RecordingView.h"
#include "tests/trains/StandIns.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class UncoupleTest : public NetworkFixture
{
protected:
    void SetUp() override
    {
        node_ = AddNode(Base, Base, 0.0);
        // Named before the uncoupler is made, so that the place is there to be found; tests that
        // never give the uncoupler a label still expect Sidings from it.
        Document().GetCell(Base + 20.0f, Base, true)->SetLabel("Sidings");
        uncoupler_ = new cUncouple(&Document(), Base, Base);
        node_->AddFeature(uncoupler_);
    }

    // A train of numbered vehicles at the node, in the uncoupler's direction.
    CTrain* Arriving(int vehicles)
    {
        CTrain* train = PlaceTrain(Document(), Base, Base, "Local", vehicles);
        train->SetStartPlacement(Base, Base, 1, 0, 0.0f);
        return train;
    }

    cNode* node_ = nullptr;
    cUncouple* uncoupler_ = nullptr;
};

TEST_F(UncoupleTest, SplitsBehindTheVehiclesCountedFromEitherEnd)
{
    struct Case
    {
        bool fromRear;
        int remaining;
        int detached;
    };
    // With five vehicles and a count of 2, counting from the front keeps 2 and detaches 3, while
    // counting from the rear detaches the last 2 and keeps 3.
    for (const Case& c : {Case{false, 2, 3}, Case{true, 3, 2}})
    {
        SCOPED_TRACE(c.fromRear ? "from the rear" : "from the front");
        Document().DeleteAllTrains();
        auto layoutScript = std::make_unique<RecordingScript>("layout");
        // The document takes over the script, so a plain pointer is kept for reading its records;
        // it is good until the next round sets another script.
        const RecordingScript* layout = layoutScript.get();
        Document().SetDocumentScript(std::move(layoutScript));
        uncoupler_->SetUncoupleAt(2);
        uncoupler_->SetFromRear(c.fromRear);
        uncoupler_->SetPantographChange(1, 0);
        CTrain* train = Arriving(5);
        auto trainScript = std::make_unique<RecordingScript>("train");
        const RecordingScript* own = trainScript.get();
        train->SetScript(std::move(trainScript));

        // The direction passed here is 0 although the uncoupler acts on 1: what counts is the
        // direction in the train's own placement. The trains that pass further down show the same
        // with the values the other way round.
        EXPECT_EQ(uncoupler_->OnTrain(train, 1, 0, nullptr), 0);

        EXPECT_EQ(train->CountConsistVehicles(), c.remaining);
        ASSERT_EQ(Document().GetTrainList().size(), 2u);
        EXPECT_EQ(Document().GetTrainList().back()->CountConsistVehicles(), c.detached);
        EXPECT_GE(train->GetStateCode(), 15);
        EXPECT_LE(train->GetStateCode(), 29);
        EXPECT_EQ(train->GetLocation(), "Sidings");
        EXPECT_EQ(train->GetPendingLabel(), "Sidings");
        // The pantograph may be down already or still waiting out its delay; either shows that the
        // command was given.
        EXPECT_TRUE(train->IsPantographLoweredByCommand() || train->GetPantographDelay() > 0.0f);
        int left = 0;
        int right = 0;
        train->GetDoorSides(left, right);
        EXPECT_EQ(left, 1);
        EXPECT_EQ(right, 0);
        // The scripts hear of the uncoupling before the halt.
        for (const RecordingScript* script : {own, layout})
        {
            ASSERT_FALSE(script->GetFunctionRuns().empty());
            EXPECT_EQ(script->GetFunctionRuns().front().handler, "OnUncouple");
            EXPECT_EQ(script->GetFunctionRuns().front().train, train);
            EXPECT_EQ(script->GetFunctionRuns().front().location, "Sidings");
        }
    }
}

TEST_F(UncoupleTest, ASingleVehicleStopsForTheUncouplerAndIsLeftWhole)
{
    auto layoutScript = std::make_unique<RecordingScript>("layout");
    const RecordingScript* layout = layoutScript.get();
    Document().SetDocumentScript(std::move(layoutScript));
    CTrain* loco = Arriving(1);
    uncoupler_->OnLookAhead(Base, Base, loco, 1, "");
    // On approach the train gets a target of speed 0 in the uncoupler's name. Arriving makes the
    // speed negative, so it no longer holds a train that has nothing to cut off.
    EXPECT_EQ(loco->GetSpeedTarget(1).speed, 0.0f);
    EXPECT_EQ(loco->GetSpeedTarget(1).name, "Uncouple");

    uncoupler_->OnTrain(loco, 1, 1, nullptr);
    EXPECT_LT(loco->GetSpeedTarget(1).speed, 0.0f);
    EXPECT_EQ(Document().GetTrainList().size(), 1u);
    EXPECT_EQ(loco->GetStateCode(), CTrain::StateRunning);
    EXPECT_TRUE(layout->GetFunctionRuns().empty());
}

// The driver in the cab is told to uncouple and does it; the uncoupler
// leaves the train whole.
TEST_F(UncoupleTest, ATrainDrivenFromItsCabIsToldToUncoupleAndLeftWhole)
{
    CTrain* train = Arriving(3);
    train->SetCabDialog(OpenCab());
    RecordingView view;

    EXPECT_EQ(uncoupler_->OnTrain(train, 1, 0, &view), 0);

    EXPECT_EQ(view.GetCabInstruction(), "Uncouple");
    EXPECT_EQ(train->CountConsistVehicles(), 3);
    EXPECT_EQ(Document().GetTrainList().size(), 1u);
    train->SetCabDialog(nullptr);
}

TEST_F(UncoupleTest, TrainsItDoesNotActOnOnlyLearnWhereTheyAre)
{
    struct Case
    {
        int arriving;
        int only;
        int upDown;
    };
    // Each case breaks one condition: the train is not arriving, its route is not on the empty
    // list when only listed ones count, or it runs the other way. The count is at its default of
    // 1, so a train of three would be cut if the uncoupler acted.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 1}, Case{1, 0, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.arriving << c.only << c.upDown);
        Document().DeleteAllTrains();
        uncoupler_->SetOnly(c.only);
        CTrain* train = Arriving(3);
        train->SetStartPlacement(Base, Base, c.upDown, 0, 0.0f);
        uncoupler_->OnTrain(train, c.arriving, 1, nullptr);
        EXPECT_EQ(train->GetLocation(), "Sidings");
        EXPECT_EQ(train->CountConsistVehicles(), 3);
        EXPECT_EQ(train->GetStateCode(), CTrain::StateRunning);
    }
}

TEST_F(UncoupleTest, AnUncouplerWithoutAPlaceNameGivesNoLocation)
{
    std::unique_ptr<cTrackDoc> bare = cTrackDoc::MakeTemporary();
    // Declared after its document and so destroyed before it. Without a named place the train
    // keeps the location it had, but the cut at the default count of 1 is still made.
    cUncouple nameless(bare.get(), Base, Base);
    EXPECT_EQ(nameless.GetLabel(), "");
    CTrain* train = PlaceTrain(*bare, Base, Base, "Local", 2);
    train->SetStartPlacement(Base, Base, 1, 0, 0.0f);
    train->SetLocation("Junction");
    nameless.OnTrain(train, 1, 1, nullptr);
    EXPECT_EQ(train->GetLocation(), "Junction");
    EXPECT_EQ(train->CountConsistVehicles(), 1);
}

TEST_F(UncoupleTest, BodyRoundTripsAndAnEmptyLabelIsFilledOnLoading)
{
    // Several values differ from the defaults seen in other tests, such as a count of 3 against 1
    // and doors 0 and 1 against 1 and 0, so that a field lost on the way shows.
    uncoupler_->SetExcept(1);
    uncoupler_->SetRouteList("Express");
    uncoupler_->SetUncoupleAt(3);
    uncoupler_->SetRearContinues(true);
    uncoupler_->SetFromRear(true);
    uncoupler_->SetUpDn(0);
    uncoupler_->SetDoors(0, 1);
    uncoupler_->SetPantographChange(1, 1);
    for (const char* label : {"Sidings", ""})
    {
        SCOPED_TRACE(label);
        uncoupler_->SetLabel(label);
        const auto loaded = LoadBody<cUncouple>("Uncouple", StoreBody(*uncoupler_, &Document()), &Document());
        ASSERT_NE(loaded, nullptr);
        // Needed for the second round, where the stored label is empty and the name has to come
        // from the document.
        loaded->TakeAwaitedPlaceName(Document());
        EXPECT_EQ(loaded->GetLabel(), "Sidings");
        EXPECT_EQ(loaded->GetExcept(), 1);
        EXPECT_EQ(loaded->GetRouteList(), "Express");
        EXPECT_EQ(loaded->GetUpDn(), 0);
        EXPECT_EQ(loaded->GetUncoupleAt(), 3);
        EXPECT_TRUE(loaded->GetRearContinues());
        EXPECT_TRUE(loaded->GetFromRear());
        EXPECT_EQ(loaded->GetDoorLeft(), 0);
        EXPECT_EQ(loaded->GetDoorRight(), 1);
        EXPECT_EQ(loaded->GetLowerPantograph(), 1);
        EXPECT_EQ(loaded->GetRaisePantograph(), 1);
    }
}

TEST_F(UncoupleTest, PageNamesTheUncouplerAndTakesItsValuesOnOk)
{
    uncoupler_->SetLabel("");
    UncouplePage page = uncoupler_->OpenPage();
    EXPECT_EQ(page.label, "Sidings");
    // Opening the page fills the empty label in the uncoupler itself, so the name does not depend
    // on OK.
    EXPECT_EQ(uncoupler_->GetLabel(), "Sidings");
    page.label = "Loop";
    page.uncoupleAt = 4;
    page.fromRear = 1;
    page.doorRight = 1;
    page.filter.except = 1;
    EXPECT_EQ(uncoupler_->ClosePage(page, false), 0);
    EXPECT_EQ(uncoupler_->GetUncoupleAt(), 1);

    EXPECT_EQ(uncoupler_->ClosePage(page, true), 0);
    EXPECT_EQ(uncoupler_->GetLabel(), "Loop");
    EXPECT_EQ(uncoupler_->GetUncoupleAt(), 4);
    EXPECT_TRUE(uncoupler_->GetFromRear());
    EXPECT_EQ(uncoupler_->GetDoorRight(), 1);
    EXPECT_EQ(uncoupler_->GetExcept(), 1);
}

} // namespace
