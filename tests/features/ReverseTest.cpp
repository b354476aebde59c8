/*
 * Checks a feature that halts a train passing its filter, gives it the dwell as state code and
 * turns it round, so that the former last vehicle becomes the head. The tests follow a train
 * through filter, label, halt, script calls and reversal, then cover the headway between
 * departures, the link to another stop, and the binary and XML forms. Many share a reverser
 * labelled Terminus on a node at (Base, Base). The global LayoutFileVersion decides which fields a
 * record is read with, so it is set before and after each test.
 */
#include "features/Reverse.h"

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "common/XmlNode.h"
#include "features/Stop.h"
#include "platform/core/Archive.h"
#include "tests/features/ArrivingTrain.h"
#include "tests/network/NetworkFixture.h"
#include "tests/support/RecordingView.h"
#include "tests/support/RecordingScript.h"
#include "tests/trains/StandIns.h"

#include <gtest/gtest.h>

#include <array>

#include <memory>
#include <string>

namespace
{

class ReverseTest : public NetworkFixture
{
protected:
    void SetUp() override
    {
        LayoutFileVersion = CurrentLayoutFileVersion;
        node_ = AddNode(Base, Base, 0.0);
        reverser_ = new cReverse(&Document(), Base, Base);
        node_->AddFeature(reverser_);
        reverser_->SetLabel("Terminus");
    }

    // Runs even when an assertion ends a test early; otherwise a version set for older records
    // would leak into later tests.
    void TearDown() override { LayoutFileVersion = CurrentLayoutFileVersion; }

    cNode* node_ = nullptr;
    cReverse* reverser_ = nullptr;
};

TEST_F(ReverseTest, DefaultsAndLabelOfThePlace)
{
    // The cell must have its label before the reverser is built, because the constructor looks the
    // name up.
    Document().GetCell(Base + 30.0f, Base, true)->SetLabel("Hillside");
    cReverse placed(&Document(), Base, Base);
    EXPECT_EQ(placed.GetTypeName(), "Reverse");
    EXPECT_EQ(placed.GetLabel(), "Hillside");
    EXPECT_EQ(placed.GetDwell(), 30);
    EXPECT_EQ(placed.GetDoorLeft(), 1);
    EXPECT_EQ(placed.GetUpDn(), 1);
    // The constructor's document is kept as owner while GetDocument stays null for this reverser,
    // which was not added to a node, so the two are not interchangeable.
    EXPECT_EQ(placed.GetOwnerDocument(), &Document());
    EXPECT_EQ(placed.GetDocument(), nullptr);
}

TEST_F(ReverseTest, PageCompletesAnEmptyLabelFromThePlaceNearby)
{
    Document().GetCell(Base + 30.0f, Base, true)->SetLabel("Hillside");
    // SetUp gave the label Terminus. It is emptied first because completing is meant for a
    // reverser without a label.
    reverser_->SetLabel("");
    reverser_->CompleteLabel();
    EXPECT_EQ(reverser_->GetLabel(), "Hillside");
}

TEST_F(ReverseTest, TrainTheFilterRefusesOnlyLearnsWhereItIs)
{
    // With only set to 1 the list names the routes that are let through, so "Local" is refused by
    // "Express". The train still takes the label as its location but neither halts nor turns.
    reverser_->SetOnly(1);
    reverser_->SetRouteList("Express");
    CTrain* train = PlaceTrain(Document(), Base, Base, "Local", 3);
    reverser_->OnTrain(train, 1, 1, nullptr);
    EXPECT_EQ(train->GetLocation(), "Terminus");
    EXPECT_EQ(train->GetHead(), train);
    EXPECT_EQ(train->GetStateCode(), CTrain::StateRunning);
}

TEST_F(ReverseTest, MatchingTrainWaitsAndTurnsRound)
{
    auto layoutScript = std::make_unique<RecordingScript>("layout");
    auto vehicleScript = std::make_unique<RecordingScript>("last vehicle");
    // Ownership of both scripts moves to the document and the train below, so plain pointers are
    // kept for reading the calls. Index 0 is the vehicle's script, index 1 the layout's.
    const std::array<const RecordingScript*, 2> scripts = {vehicleScript.get(), layoutScript.get()};
    Document().SetDocumentScript(std::move(layoutScript));
    CTrain* train = PlaceTrain(Document(), Base, Base, "Local", 3);
    // Two steps from the head reach the last of the three vehicles. It is fetched before the
    // reversal, which makes it the head.
    CTrain* last = train->GetNextVehicle()->GetNextVehicle();
    last->SetScript(std::move(vehicleScript));
    // Drive on sight starts at 1 and the direction flag at 0 so that the reversal has to change
    // both.
    train->SetDriveOnSight(1, 1);
    train->SetDirectionFlag(0);
    train->AddTarget(0.0f, Base, Base, "Reverse");

    reverser_->OnTrain(train, 1, 1, nullptr);

    EXPECT_EQ(train->GetHead(), last);
    // 30 is the default dwell, and it is found on the new head, not on the vehicle that arrived in
    // front.
    EXPECT_EQ(last->GetStateCode(), 30);
    EXPECT_EQ(last->GetLocation(), "Terminus");
    EXPECT_EQ(last->GetDriveOnSight(), 0);
    EXPECT_EQ(last->GetDirection(), 1);
    EXPECT_LT(last->GetSpeedTarget(1).speed, 0.0f);
    // The layout script hears the halt before the reversal.
    ASSERT_EQ(scripts[1]->GetFunctionRuns().size(), 2u);
    EXPECT_EQ(scripts[1]->GetFunctionRuns()[0].handler, "OnStop");
    for (const RecordingScript* script : scripts)
    {
        ASSERT_FALSE(script->GetFunctionRuns().empty());
        EXPECT_EQ(script->GetFunctionRuns().back().handler, "OnReverse");
        // OnReverse is handed the new head, so it runs after the ends have been swapped.
        EXPECT_EQ(script->GetFunctionRuns().back().train, last);
        EXPECT_EQ(script->GetFunctionRuns().back().location, "Terminus");
    }
}

TEST_F(ReverseTest, TrainDrivenFromItsCabIsToldToReverseAndLeftToItsDriver)
{
    CTrain* train = PlaceTrain(Document(), Base, Base, "Local", 3);
    train->SetCabDialog(OpenCab());
    RecordingView view;

    reverser_->OnTrain(train, 1, 1, &view);

    // The instruction goes to the view passed to OnTrain. The train itself gets its location but
    // no halt and no new head, since the driver does the turning.
    EXPECT_EQ(view.GetCabInstruction(), "Reverse");
    EXPECT_EQ(train->GetHead(), train);
    EXPECT_EQ(train->GetStateCode(), CTrain::StateRunning);
    EXPECT_EQ(train->GetLocation(), "Terminus");
    train->SetCabDialog(nullptr);
}

TEST_F(ReverseTest, HeadwayKeepsDeparturesApart)
{
    // A negative dwell is a headway in minutes: -5 keeps departures five minutes apart instead of
    // holding each train for a fixed time.
    reverser_->SetDwell(-5);
    int hour = 0;
    int minute = 0;
    Document().SetClock(10, 0, false);
    CTrain* first = PlaceTrain(Document(), Base, Base, "Local");
    reverser_->OnTrain(first, 1, 1, nullptr);
    first->GetStartTime(hour, minute);
    // Hour and minute are packed into one number for comparing, so 10:05 reads as 1005.
    EXPECT_EQ(hour * 100 + minute, 1000);
    EXPECT_EQ(first->GetStateCode(), 5);

    Document().SetClock(10, 1, false);
    CTrain* second = PlaceTrain(Document(), Base, Base, "Local");
    reverser_->OnTrain(second, 1, 1, nullptr);
    second->GetStartTime(hour, minute);
    // The train comes at 10:01, but the last departure was 10:00, so it may start at 10:00 + 5
    // minutes = 10:05.
    EXPECT_EQ(hour * 100 + minute, 1005);
    // The planned 10:05 is stored, not the arrival at 10:01, so a further train is spaced from
    // that departure.
    EXPECT_EQ(reverser_->GetHeadway().lastMinute, 5);
}

TEST_F(ReverseTest, HeadwayDeparturePassesToTheLinkedStop)
{
    cNode* other = AddNode(Base + 100.0f, Base, 0.0);
    auto* stop = new cStop(&Document(), Base + 100.0f, Base);
    other->AddFeature(stop);
    reverser_->SetDwell(-5);
    // The link is a pair of 16-bit whole coordinates, not a pointer, so it must name the place
    // where the other stop stands.
    reverser_->SetLinkedPosition(static_cast<std::int16_t>(Base + 100.0f), static_cast<std::int16_t>(Base));
    Document().SetClock(7, 45, false);
    reverser_->OnTrain(PlaceTrain(Document(), Base, Base, "Local"), 1, 1, nullptr);
    // The stop learns the departure made at the reverser, so trains leaving from either place
    // share one headway.
    EXPECT_EQ(stop->GetHeadway().lastHour, 7);
    EXPECT_EQ(stop->GetHeadway().lastMinute, 45);
}

TEST_F(ReverseTest, RecordRoundTrips)
{
    // The values set here differ from the constructor's, such as dwell -5 against 30 and doors 0,
    // 1 against 1, 0, so a field left out of the record would show up.
    cReverse stored(nullptr, 12.5f, 99.0f);
    stored.SetOnly(1);
    stored.SetRouteList("Local");
    stored.SetLabel("Terminus");
    stored.SetDwell(-5);
    stored.SetLastDeparture(23, 59, nullptr, false);
    stored.SetLinkedPosition(300, 400);
    stored.SetUpDn(0);
    stored.SetDoors(0, 1);
    stored.SetPantographChange(1, 1);
    stored.SetEngineOff(1);
    auto out = platform::Archive::StoreToMemory();
    stored.SerializeBody(out, nullptr);

    cReverse loaded(nullptr, 0.0f, 0.0f);
    auto in = platform::Archive::LoadFromMemory(out.Bytes());
    loaded.SerializeBody(in, nullptr);
    // Nothing left over means that reading takes exactly the fields that storing wrote.
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_TRUE(loaded.IsEqual(stored));
    float x = 0.0f;
    float y = 0.0f;
    loaded.GetPosition(x, y);
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(y, 99.0f);
    EXPECT_EQ(loaded.GetOnly(), 1);
    EXPECT_EQ(loaded.GetEngineOff(), 1);
    EXPECT_EQ(loaded.GetHeadway().lastHour, 23);
}

TEST_F(ReverseTest, OlderRecordsReadTheFieldsTheirVersionHad)
{
    struct Case
    {
        std::int16_t version;
        bool updn;
        bool effects;
        bool engineOff;
    };
    // Each row has the fields of the row before and more: version 3 adds the up/down value, 17 the
    // doors and pantographs, 129 the engine setting.
    for (const Case& c : {Case{2, false, false, false}, Case{3, true, false, false},
                          Case{17, true, true, false}, Case{129, true, true, true}})
    {
        auto out = platform::Archive::StoreToMemory();
        // This part is common to the four versions: filter, label, position, dwell 12, last
        // departure 8:30 and link (5, 6). The integer widths must match the reader's, or all later
        // fields shift.
        out << std::int32_t{1} << std::int32_t{0} << std::string("Local") << std::string("Quay") << 3.0f
            << 4.0f << std::int16_t{12} << std::int8_t{8} << std::int8_t{30} << std::int16_t{5}
            << std::int16_t{6};
        if (c.updn)
            out << std::int32_t{0};
        // The four numbers are left door 0, right door 1 and the two pantograph settings.
        if (c.effects)
            out << std::int32_t{1} << std::int32_t{0} << std::int32_t{1} << std::int32_t{1};
        if (c.engineOff)
            out << std::int32_t{1};

        // The record does not carry its version, so the global must be set before the body is
        // read.
        LayoutFileVersion = c.version;
        cReverse loaded(nullptr, 0.0f, 0.0f);
        auto in = platform::Archive::LoadFromMemory(out.Bytes());
        loaded.SerializeBody(in, nullptr);
        SCOPED_TRACE(c.version);
        EXPECT_EQ(in.BytesLeft(), 0u);
        EXPECT_EQ(loaded.GetOnly(), 1);
        EXPECT_EQ(loaded.GetDwell(), 12);
        // A field that the version lacks keeps the constructor's value: up/down 1, left door 1,
        // right door 0.
        EXPECT_EQ(loaded.GetUpDn(), c.updn ? 0 : 1);
        EXPECT_EQ(loaded.GetDoorLeft(), c.effects ? 0 : 1);
        EXPECT_EQ(loaded.GetDoorRight(), c.effects ? 1 : 0);
        EXPECT_EQ(loaded.GetLowerPantograph(), c.effects ? 1 : 0);
        EXPECT_EQ(loaded.GetEngineOff(), c.engineOff ? 1 : 0);
    }
}

TEST_F(ReverseTest, LoadedReverserWithoutLabelTakesThePlaceNearItsPosition)
{
    Document().GetCell(Base + 5.0f, Base + 5.0f, true)->SetLabel("Terminus Yard");
    // This second name is a decoy near (0, 0), where the loaded reverser starts. Finding it would
    // mean that the position from before loading was used.
    Document().GetCell(15.0f, 15.0f, true)->SetLabel("Origin Halt");
    // Without a document no place name can be looked up, so the record is stored with an empty
    // label.
    cReverse stored(nullptr, Base, Base);
    auto out = platform::Archive::StoreToMemory();
    stored.SerializeBody(out, nullptr);

    cReverse loaded(nullptr, 0.0f, 0.0f);
    auto in = platform::Archive::LoadFromMemory(out.Bytes());
    loaded.SerializeBody(in, &Document());
    loaded.TakeAwaitedPlaceName(Document());
    EXPECT_EQ(loaded.GetLabel(), "Terminus Yard");
}

TEST_F(ReverseTest, DifferentialElementWritesAndReadsItsOwnLines)
{
    cReverse reverser(nullptr, 0.0f, 0.0f);
    reverser.SetDwell(-5);
    reverser.SetLinkedPosition(120, 340);
    std::string output;
    reverser.WriteFeatureXmlEnd(output);
    // The four flags are left door, right door, lower and raise pantograph, so 1000 is the default
    // with the left door open. Position, label and last departure are not in the element.
    EXPECT_EQ(output, "\t<Feature type=\"Reverse\">\n"
                      "\t\t<updn>1</updn>\n\t\t<only>0</only>\n\t\t<except>0</except>\n\t\t<route></route>\n"
                      "\t\t<sec>-5</sec>\n\t\t<lnkx>120</lnkx>\n\t\t<lnky>340</lnky>\n"
                      "\t\t<flags>1000</flags>\n\t</Feature>\n");

    cReverse merged(nullptr, 0.0f, 0.0f);
    // Both are set to 1 to show that the short flags text below clears them.
    merged.SetPantographChange(1, 1);
    merged.ReadXml(
        cXmlNode("<Feature type=\"Reverse\"><sec>99999</sec><lnky>12</lnky><flags>01</flags></Feature>"));
    // The dwell is held in 16 bits, so 99999 is cut to the largest value, 32767, and does not wrap
    // round.
    EXPECT_EQ(merged.GetDwell(), 32767);
    // The element has no lnkx, so the value from before, 0, stays while lnky is read.
    EXPECT_EQ(merged.GetHeadway().linkedX, 0);
    EXPECT_EQ(merged.GetHeadway().linkedY, 12);
    EXPECT_EQ(merged.GetDoorLeft(), 0);
    EXPECT_EQ(merged.GetDoorRight(), 1);
    // The flags text "01" covers just the two doors; the digits it lacks count as 0.
    EXPECT_EQ(merged.GetLowerPantograph(), 0);
    EXPECT_EQ(merged.GetRaisePantograph(), 0);

    EXPECT_FALSE(merged.IsEqual(reverser));
    // Dwell, link and doors are what set the two apart; once they agree, IsEqual must hold.
    reverser.SetDwell(32767);
    reverser.SetLinkedPosition(0, 12);
    reverser.SetDoors(0, 1);
    EXPECT_TRUE(merged.IsEqual(reverser));
}

} // namespace
