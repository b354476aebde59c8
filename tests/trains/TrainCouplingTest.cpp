/*
 * Drives a loco against a standing train on a straight track and checks the single train that
 * results. The first test runs a table of set-ups through one train tick each and compares vehicle
 * order, composition, route, positions, link occupancy and what the views and sound slots
 * recorded. The second calls the contact check itself and looks at the route, the followed flag
 * and the script handlers. Trains and tracks live in the fixture's document, while the recording
 * view and sounds belong to the test.
 */
#include "tests/support/RecordingScript.h"
#include "tests/support/RecordingSoundSlots.h"
#include "tests/support/RecordingView.h"
#include "tests/trains/StandIns.h"
#include "tests/trains/TrainTrackFixture.h"

#include "features/Combiner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

// Hangs a recording view with recording sound slots on the fixture's document. The view is a
// member of this class and is destroyed before the base fixture, so the destructor has to take it
// off the document first.
class TrainCouplingTest : public TrainTrackFixture
{
protected:
    TrainCouplingTest()
    {
        view_.SetSoundSlots(&sounds_);
        Document().AddView(&view_);
    }
    ~TrainCouplingTest() override { Document().RemoveView(&view_); }

    // Where each vehicle's middle stands along the line.
    static std::map<const CTrain*, float> Places(std::initializer_list<const CTrain*> heads)
    {
        std::map<const CTrain*, float> places;
        for (const CTrain* head : heads)
        {
            for (const CTrain* vehicle = head; vehicle; vehicle = vehicle->GetNextVehicle())
            {
                float x = 0.0f;
                float y = 0.0f;
                vehicle->GetMidPoint(x, y);
                // The y coordinate is enough, because the track runs north. Keying by vehicle lets
                // positions be compared after the join, when order and head may have changed.
                places[vehicle] = y;
            }
        }
        return places;
    }

    RecordingView view_;
    RecordingSoundSlots sounds_;
};

// A shunting loco buffers up to a standing train and the two couple within
// the tick: driven by the program, the loco follows the standing train's
// and its own setting of how they join and takes the standing train's
// route; driven from its cab, it always draws the standing train, which
// gives its route only when set to, and may turn the joined train round.
TEST_F(TrainCouplingTest, EachWayOfCouplingLeavesOneTrainWhereBothStood)
{
    // How the standing train is placed. For a rake this decides which end the loco meets: the last
    // vehicle when it faces away, the head when it faces the loco.
    enum class Standing
    {
        OneWagon,
        FacingAway,
        FacingTheLoco,
    };
    // Who drives the loco. In the set-up below the only difference is an open cab dialog.
    enum class Coupler
    {
        Program,
        Cab,
    };
    struct Case
    {
        const char* name;
        Coupler coupler;
        Standing standing;
        // The first flag goes to the loco's shunt mode, the next two to the standing train. Rows
        // driven by the program leave routeOnCouple false and still expect "Down".
        bool propelled;
        bool reverseOnCouple;
        bool routeOnCouple;
        // The vehicles of the joined train from its head: "L" the loco, "A"
        // the standing train's head, "B" its second vehicle.
        std::string order;
        // A "!" stands before a vehicle turned against the joined train's order. When the loco
        // draws a rake that faces it, the train's head is at the south end while the loco points
        // north, which gives "!Loco+Wagon+Wagon".
        std::string composition;
        std::string route;
    };
    const Case cases[] = {
        {"the loco draws a wagon", Coupler::Program, Standing::OneWagon, false, false, false, "LA",
         "!Loco+Wagon", "Down"},
        {"the loco draws a rake by its last vehicle", Coupler::Program, Standing::FacingAway, false, false,
         false, "LBA", "!Loco+!Wagon+!Wagon", "Down"},
        {"the loco draws a rake by its head", Coupler::Program, Standing::FacingTheLoco, false, false, false,
         "LAB", "!Loco+Wagon+Wagon", "Down"},
        {"the rake leads and the loco is hung on", Coupler::Program, Standing::FacingAway, false, true, false,
         "ABL", "Wagon+Wagon+Loco", "Down"},
        {"the loco propels a rake from its head", Coupler::Program, Standing::FacingTheLoco, true, false,
         false, "BAL", "!Wagon+!Wagon+Loco", "Down"},
        {"from the cab, the loco draws a wagon and keeps its route", Coupler::Cab, Standing::OneWagon, false,
         false, false, "LA", "!Loco+Wagon", "Light engine"},
        {"from the cab, the loco takes the route a rake gives", Coupler::Cab, Standing::FacingAway, false,
         false, true, "LBA", "!Loco+!Wagon+!Wagon", "Down"},
        {"from the cab, a loco set to propel draws the rake", Coupler::Cab, Standing::FacingTheLoco, true,
         false, false, "LAB", "!Loco+Wagon+Wagon", "Light engine"},
        {"from the cab, a rake set to reverse leads", Coupler::Cab, Standing::FacingAway, false, true, false,
         "ABL", "Wagon+Wagon+Loco", "Light engine"},
        {"from the cab, a rake set to reverse turns the train round", Coupler::Cab, Standing::FacingTheLoco,
         false, true, false, "BAL", "!Wagon+!Wagon+Loco", "Light engine"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The loco runs north; the standing train's south end is 0.05 m
        // ahead of its front.
        const auto line = StraightLine(3, 100.0f);
        view_.SetCameraEye({line[0]->GetX(), 0.0f, line[0]->GetY()});
        CTrain* a = nullptr;
        // The distances go to the middle of the head vehicle, and the vehicles are 20 m long. The
        // loco's middle at 50 puts its front at 60. One wagon at 70.05 ends at 60.05, and so does
        // a rake headed at 90.05. Facing the loco, 29.95 is measured from the node at 100, which
        // is again 70.05 from the south.
        switch (c.standing)
        {
        case Standing::OneWagon:
            a = Train({"Wagon"}, line[0], line[1], 70.05f);
            break;
        case Standing::FacingAway:
            a = Train({"Wagon", "Wagon"}, line[0], line[1], 90.05f);
            break;
        case Standing::FacingTheLoco:
            a = Train({"Wagon", "Wagon"}, line[1], line[0], 29.95f);
            break;
        }
        // Null for the single wagon.
        CTrain* b = a->GetNextVehicle();
        a->SetRoute("Down");
        a->SetReverseOnCouple(c.reverseOnCouple ? 1 : 0);
        a->SetRouteOnCouple(c.routeOnCouple ? 1 : 0);
        CTrain* loco = Train({"Loco"}, line[0], line[1], 50.0f);
        loco->SetRoute("Light engine");
        loco->SetRunning();
        loco->SetShuntMode(true, c.propelled);
        loco->SetSpeed(0.5f);
        if (c.coupler == Coupler::Cab)
            loco->SetCabDialog(OpenCab());
        // Taken from both heads while the trains are still apart; once they have joined, one head
        // reaches all the vehicles.
        const auto before = Places({a, loco});
        // The joined trains of earlier rows stay in the document, so the later check is against
        // this count and not a fixed number.
        const std::size_t trains = Document().GetTrainList().size();
        // Setting up may already have reported trains and played sounds. Emptying both records
        // leaves only what the tick causes.
        view_.TakeChangedTrains();
        sounds_.ClearPlayed();

        // The remaining checks presume the join took place, so a different result stops the test
        // here.
        ASSERT_EQ(loco->TrainTick(nullptr, Document().GetMap(), ViewTickSeconds), CTrain::TrainListChanged);

        // For the single wagon 'B' maps to null, which never equals a vehicle in the loop and so
        // adds no letter.
        const std::map<char, const CTrain*> named{{'L', loco}, {'A', a}, {'B', b}};
        std::string order;
        // Either train may end up leading, so the head is looked up anew from the loco.
        const CTrain* head = loco->GetHead();
        for (const CTrain* vehicle = head; vehicle; vehicle = vehicle->GetNextVehicle())
        {
            for (const auto& [name, known] : named)
            {
                if (known == vehicle)
                    order += name;
            }
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(head->GetComposition(), c.composition);
        ASSERT_EQ(Document().GetTrainList().size(), trains - 1);
        // One entry fewer is not enough: the entry that stays must be the new head, even where the
        // head is a vehicle that was not in the list before, such as the rake's last wagon.
        EXPECT_NE(std::find_if(Document().GetTrainList().begin(), Document().GetTrainList().end(),
                               [head](const auto& listed) { return listed.get() == head; }),
                  Document().GetTrainList().end());
        EXPECT_EQ(head->GetRoute(), c.route);
        EXPECT_EQ(head->GetStateCode(), 15);
        EXPECT_FALSE(head->IsShunting());
        // The loco is asked as well as the head, because in some rows it ends up at the tail.
        EXPECT_FALSE(loco->IsShunting());
        // The tolerance of 0.1 m leaves room for closing the 0.05 m gap but not for a vehicle
        // changing places.
        for (const auto& [vehicle, place] : Places({head}))
            EXPECT_NEAR(place, before.at(vehicle), 0.1f) << "nobody moved";
        // Every vehicle stands on the link under it.
        for (const CTrain* vehicle = head; vehicle; vehicle = vehicle->GetNextVehicle())
        {
            const auto& occupants = vehicle->GetOccupiedLink()->GetOccupants();
            EXPECT_NE(std::find(occupants.begin(), occupants.end(), vehicle), occupants.end());
        }
        const std::vector<CTrain*> changed = view_.TakeChangedTrains();
        EXPECT_NE(std::find(changed.begin(), changed.end(), head), changed.end())
            << "the views see one train";
        EXPECT_EQ(sounds_.PlayCount("couple.wav"), 1);
    }
}

// The wagon gets "Down" by passing the combiner, not by having its route set. The join must then
// carry that route to the whole train.
TEST_F(TrainCouplingTest, TheTrainMadeAtACombinerTakesItsRouteAndScriptsHearOfIt)
{
    const auto line = StraightLine(3, 100.0f);
    CTrain* coach = Train({"Wagon"}, line[0], line[1], 70.05f);
    cCombiner combiner(&Document(), line[0]->GetX(), line[0]->GetY());
    combiner.SetNewRoute("Down");
    // The combiner is given the wagon's own direction, the same value OnTrain is called with next.
    combiner.SetUpDn(coach->GetUpDown());
    combiner.OnTrain(coach, 1, coach->GetUpDown(), nullptr);
    ASSERT_EQ(coach->GetRoute(), "Down");
    CTrain* loco = Train({"Loco"}, line[0], line[1], 50.0f);
    loco->SetRoute("Light engine");
    loco->MarkFollowedFlag(true);
    auto script = std::make_unique<RecordingScript>("Loco script");
    // The reference is taken before the pointer is moved away; the script object itself stays
    // where it is under its new owner.
    const RecordingScript& ownScript = *script;
    loco->SetScript(std::move(script));
    auto layoutScript = std::make_unique<RecordingScript>("Layout script");
    const RecordingScript& documentScript = *layoutScript;
    Document().SetDocumentScript(std::move(layoutScript));
    loco->SetRunning();
    loco->SetShuntMode(true, false);
    loco->SetSpeed(0.5f);

    // The contact check returns a float, so the code for a changed train list is cast to compare
    // with it.
    ASSERT_EQ(loco->CheckShuntContact(), static_cast<float>(CTrain::TrainListChanged));

    const CTrain* head = loco->GetHead();
    EXPECT_EQ(head->GetRoute(), "Down");
    EXPECT_EQ(coach->GetRoute(), "Down");
    EXPECT_TRUE(head->IsFollowedByView()) << "the view's train is still followed";
    // Both the layout's script and the loco's own must have run the handler first of all, with the
    // loco as the train and the route taken over as the location.
    for (const RecordingScript* script : {&documentScript, &ownScript})
    {
        SCOPED_TRACE(script->GetName());
        ASSERT_FALSE(script->GetFunctionRuns().empty());
        EXPECT_EQ(script->GetFunctionRuns().front().handler, "OnCouple");
        EXPECT_EQ(script->GetFunctionRuns().front().train, loco);
        EXPECT_EQ(script->GetFunctionRuns().front().location, "Down");
    }
}

} // namespace
