/*
 * Checks what a train hands over when Reverse() makes its last vehicle the head, and what
 * Uncouple(), Divide() and Halt() tell windows and views. Tests lay a few nodes with the fixture,
 * place a train between two of them, call the operation and then read the vehicles, signals,
 * register or recording view. The fake windows write into one WindowLog owned by the fixture, so a
 * test can still see which vehicle a window was handed to after it has changed owner. The
 * recording view is attached to the document from the fixture's constructor to its destructor. Its
 * lists of changes add up until a test takes them, so some tests empty them just before the call
 * under test.
 */
#include "tests/trains/TrainTrackFixture.h"

#include "app/VRNMap.h"
#include "network/NodeConnection.h"
#include "signalling/LeverFrame.h"
#include "signalling/Signal.h"
#include "signalling/TrainRegister.h"
#include "tests/support/RecordingView.h"
#include "trains/CabWindow.h"
#include "trains/EditTrainWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The windows of a train as the train sees them: what they were told and
// which vehicle they were handed to.
struct WindowLog
{
    // Counts calls of the maker, which tells a window that moved to another vehicle from a second
    // one opened in its place.
    int editWindowsMade = 0;
    int broughtForward = 0;
    // Written only by the window's SetTrain; the maker ignores the vehicle it is called for.
    CTrain* editTrain = nullptr;
    CTrain* cabTrain = nullptr;
    // Also what ReadFields gives back, so a change here acts like text standing in the window.
    EditTrainFields shown;
};

// Keeps a reference to the log, which must outlive the window. Reading the fields returns what was
// last shown, as if the person had typed nothing.
class LoggingEditWindow final : public EditTrainWindow
{
public:
    explicit LoggingEditWindow(WindowLog& log) : log_(log) {}

    void ShowFields(const EditTrainFields& fields) override { log_.shown = fields; }
    // Changes the route alone in the stored fields, so a later ReadFields returns the new route
    // and not the one the window opened with.
    void ShowRoute(const std::string& route) override { log_.shown.route = route; }
    // What the person left in the fields: what they show.
    EditTrainFields ReadFields() override { return log_.shown; }
    void ShowReadouts(const EditTrainReadouts&) override {}
    void SetTrain(CTrain& vehicle) override { log_.editTrain = &vehicle; }
    void BringForward() override { ++log_.broughtForward; }

private:
    WindowLog& log_;
};

class LoggingCab final : public CabWindow
{
public:
    explicit LoggingCab(WindowLog& log) : log_(log) {}

    void BuildCabSliders(const CabControls&, CTrain*) override {}
    // Leaves the controls it is given as they are, so an open cab changes no control of the train.
    void ReadCabControls(CabControls&) override {}
    void SetSliderPercent(int, int) override {}
    void SetSliderFraction(int, double) override {}
    void ShowReadouts(const CabReadouts&) override {}
    void SetTrain(CTrain& vehicle) override { log_.cabTrain = &vehicle; }

private:
    WindowLog& log_;
};

class TrainReversalTest : public TrainTrackFixture
{
protected:
    TrainReversalTest()
    {
        // The maker captures this, so the destructor has to replace it with an empty one before
        // the fixture is gone.
        SetEditTrainWindowMaker(
            [this](CTrain&)
            {
                ++log_.editWindowsMade;
                return std::make_unique<LoggingEditWindow>(log_);
            });
        Document().AddView(&view_);
    }
    ~TrainReversalTest() override
    {
        // Runs before the members are destroyed, so the document lets go of view_ while it still
        // exists.
        Document().RemoveView(&view_);
        SetEditTrainWindowMaker({});
    }

    // A controlled signal facing the way the train runs, left on.
    cSignal* SignalAt(const cNode* node, int facing)
    {
        auto* signal = new cSignal(&Document(), node->GetX(), node->GetY());
        // The facing is a side number as SideOf returns it: the same number faces the way the
        // train runs, one minus it faces the other way.
        signal->SetUpDn(facing);
        signal->SetControlled(true);
        return signal;
    }

    // GetNodeSlots fills in both the side and the slot; only the side, 0 or 1, matters for facing
    // a signal.
    static int SideOf(const CTrain& train)
    {
        int side = 0;
        int slot = 0;
        train.GetNodeSlots(side, slot);
        return side;
    }

    // Walks from the given head to the rear, so back() is the vehicle that Reverse() will make the
    // head. The order counts, because the result is compared directly with the recorded roster
    // removals.
    static std::vector<const CTrain*> Vehicles(const CTrain* head)
    {
        std::vector<const CTrain*> vehicles;
        for (const CTrain* vehicle = head; vehicle; vehicle = vehicle->GetNextVehicle())
            vehicles.push_back(vehicle);
        return vehicles;
    }

    RecordingView view_;
    WindowLog log_;
};

// Two routes lie in front of the train, one behind the other. Reversing must give up both, not
// just the one from the signal the train comes to first.
TEST_F(TrainReversalTest, TurningRoundAtAClearedSignalFreesItsRoutesForAnotherTrain)
{
    const auto line = StraightLine(10, 50.0f);
    CTrain* train = Train({"Loco", "Wagon"}, line[1], line[2], 30.0f);
    const int facing = SideOf(*train);
    cSignal* home = SignalAt(line[3], facing);
    cSignal* starter = SignalAt(line[6], facing);
    SignalAt(line[9], facing);
    ASSERT_EQ(home->SetRoute("Down", train, 0), 1);
    ASSERT_EQ(starter->SetRoute("Down", train, 0), 1);
    home->ClearOn();
    starter->ClearOn();
    // Cleared, the home signal is no stop point: it is the next signal the
    // train comes to.
    train->SetSecondSignalPos(line[3]->GetX(), line[3]->GetY());

    // The train stands 30 m past the second node, short of the home signal at the fourth, so
    // neither route has been run over yet. What frees them is the reversal alone.
    train->Reverse();

    for (const cSignal* signal : {home, starter})
    {
        EXPECT_TRUE(signal->IsOn());
        EXPECT_TRUE(signal->GetRoutePoints().empty());
    }
    // The home signal's route runs over links 3 to 5 and the starter's over links 6 to 8, up to
    // the signal at the last node. The loop covers the six links of both.
    for (int i = 3; i < 9; ++i)
        EXPECT_FALSE(line[i]->LinkToward(line[i + 1]->GetX(), line[i + 1]->GetY())->IsReserved(true)) << i;
    // Stands 25 m short of the home signal. The same answer of 1 as for the first train shows that
    // no leftover of the old route stands in the way.
    CTrain* other = Train({"Loco"}, line[2], line[3], 25.0f);
    EXPECT_EQ(home->SetRoute("Down", other, 0), 1);
}

// Gives the old head one of each thing that belongs to a train as a whole, then checks after the
// reversal which of them moved to the new head and which were dropped.
TEST_F(TrainReversalTest, TheNewHeadTakesOverWindowsNoteRegisterAndRosterRows)
{
    const auto line = StraightLine(6, 50.0f);
    CTrain* oldHead = Train({"Loco", "Wagon", "Loco"}, line[2], line[3], 40.0f);
    CTrain* follower = Train({"Loco"}, line[0], line[1], 15.0f);
    // The follow target is dropped, not moved: both the old and the new head have none afterwards.
    oldHead->SetFollowTarget(follower);
    oldHead->SetNote("Stops at Ash");
    oldHead->SetStoppedCount(40);
    oldHead->OpenEditDialog();
    oldHead->SetCabDialog(std::make_unique<LoggingCab>(log_));
    auto* frame = new cLeverFrame(&Document(), Base, Base);
    frame->SetName("Box");
    frame->OpenOperating(&view_);
    Document().SetClock(9, 0, false);
    // Ties the lever frame to the old head at 09:00. Reverse() must move that tie, or the train
    // could not be timed out from its new head.
    frame->RecordTrainEntering(oldHead, nullptr, false);
    oldHead->RequestReverse();

    oldHead->Reverse();

    CTrain* head = oldHead->GetHead();
    ASSERT_NE(head, oldHead);
    // The follower was placed second, so it shows whether the new head took the old one's position
    // in the list or was put at the end.
    EXPECT_EQ(Document().GetTrainList().front().get(), head) << "in the old head's place";
    EXPECT_EQ(Document().GetTrainList().back().get(), follower);
    EXPECT_EQ(head->GetNote(), "Stops at Ash");
    EXPECT_EQ(head->GetFollowTarget(), nullptr);
    EXPECT_EQ(oldHead->GetFollowTarget(), nullptr);
    EXPECT_EQ(oldHead->GetStoppedCount(), 0);
    EXPECT_FALSE(oldHead->IsReverseRequested());
    EXPECT_EQ(head->GetControl(CabControl::Direction), 75);

    // The windows follow the head, which the tick reads; asked again, the
    // open one comes forward.
    EXPECT_EQ(oldHead->GetEditDialog(), nullptr);
    ASSERT_NE(head->GetEditDialog(), nullptr);
    EXPECT_EQ(log_.editTrain, head);
    head->OpenEditDialog();
    // Still the one window made before the reversal; a second would mean the open window had been
    // lost on the way.
    EXPECT_EQ(log_.editWindowsMade, 1);
    EXPECT_EQ(log_.broughtForward, 1);
    EXPECT_EQ(oldHead->GetCabDialog(), nullptr);
    EXPECT_NE(head->GetCabDialog(), nullptr);
    EXPECT_EQ(log_.cabTrain, head);

    // The rows of every vehicle go, to come back turned round.
    EXPECT_EQ(view_.TakeRosterRemovals(), Vehicles(head));

    // Leaving the section, the train is timed out from its new head.
    EXPECT_EQ(oldHead->GetLeverFrameRecord(), nullptr);
    ASSERT_EQ(head->GetLeverFrameRecord(), frame);
    // Seven minutes after the entry, so the leaving time cannot be mistaken for the entering time.
    Document().SetClock(9, 7, false);
    head->ReportToLeverFrame();
    // The row is looked up in the grid for the direction the new head runs in, which must hold
    // this one row and no other.
    const auto& rows = frame->GetRegister()->Rows(cTrainRegister::GridOf(head->GetDirection()));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][cTrainRegister::OutTime], "09:07");
    // Closes both windows while log_, to which they refer, still exists.
    head->CloseEditDialog();
    head->CloseCabDialog();
}

// Reverses twice: the first turn makes the last vehicle the head, the second must bring back the
// old head, direction, gradients and followed vehicle. With a single vehicle the old and new head
// are the same.
TEST_F(TrainReversalTest, TheViewFollowsTheNewHeadAndEveryVehicleClimbsTheOtherWay)
{
    struct Case
    {
        std::initializer_list<std::string> stocks;
        // The vehicle the view follows, counted from the head.
        int followed;
    };
    for (const Case& c :
         {Case{{"Loco"}, 0}, Case{{"Loco", "Wagon", "Loco"}, 0}, Case{{"Loco", "Wagon", "Loco"}, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.stocks.size() << " vehicles, following " << c.followed);
        const auto line = StraightLine(6, 50.0f);
        CTrain* first = Train(c.stocks, line[2], line[3], 40.0f);
        const std::vector<const CTrain*> vehicles = Vehicles(first);
        std::vector<std::int16_t> gradients;
        for (const CTrain* vehicle : vehicles)
        {
            // Gives 40, 80, 120 from the head back. The values differ, so a gradient that went to
            // the wrong vehicle would show as well as one with the wrong sign.
            gradients.push_back(static_cast<std::int16_t>(40 * (gradients.size() + 1)));
            const_cast<CTrain*>(vehicle)->SetGradient(gradients.back());
        }
        first->MarkFollowedFlag(true);
        CTrain* followed = const_cast<CTrain*>(vehicles[c.followed]);
        view_.SetFollowedTrain(followed);
        const int direction = first->GetDirection();

        first->Reverse();
        CTrain* head = first->GetHead();
        // Following the old head means following the train, so the view moves to the new head. A
        // view on the middle wagon stays with that wagon.
        EXPECT_EQ(head, vehicles.back());
        // A view following the train by its head follows the new head.
        EXPECT_EQ(view_.GetFollowedTrain(), followed == first ? head : followed);
        for (std::size_t i = 0; i < vehicles.size(); ++i)
            EXPECT_EQ(vehicles[i]->GetGradient(), -gradients[i]) << i;

        head->Reverse();
        EXPECT_EQ(first->GetHead(), first);
        EXPECT_EQ(view_.GetFollowedTrain(), followed);
        EXPECT_EQ(first->GetDirection(), direction);
        for (std::size_t i = 0; i < vehicles.size(); ++i)
            EXPECT_EQ(vehicles[i]->GetGradient(), gradients[i]) << i;
        // The view serves the next case too, so it must not go on following a vehicle of this one.
        view_.SetFollowedTrain(nullptr);
    }
}

// The old head's note wins when it has one; only an empty one leaves the new head its own.
TEST_F(TrainReversalTest, ANoteOfTheNewHeadsOwnIsNotLostToAnEmptyOne)
{
    struct Case
    {
        const char* oldNote;
        const char* newNote;
        const char* kept;
    };
    const Case cases[] = {{"", "Parcels", "Parcels"}, {"Mail", "Parcels", "Mail"}, {"Mail", "", "Mail"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kept);
        const auto line = StraightLine(4, 50.0f);
        CTrain* oldHead = Train({"Loco", "Wagon"}, line[1], line[2], 30.0f);
        oldHead->SetNote(c.oldNote);
        CTrain* last = oldHead->GetNextVehicle();
        // Taken off the train for the moment, so that the last vehicle has none ahead of it when
        // it gets a note of its own. It is linked again before the reversal, which needs the whole
        // train.
        last->SetPrevVehicle(nullptr);
        last->SetNote(c.newNote);
        last->SetPrevVehicle(oldHead);

        oldHead->Reverse();

        EXPECT_EQ(last->GetHead(), last);
        EXPECT_EQ(last->GetNote(), c.kept);
    }
}

// Runs the same reversal with and without a shunt move pending. Only without one does the new head
// take the signal behind the old train as its next.
TEST_F(TrainReversalTest, OnAShuntMoveTheDrivenTrainLooksForNoSignalAhead)
{
    for (const bool shuntMove : {false, true})
    {
        SCOPED_TRACE(shuntMove ? "on a shunt move" : "no shunt move");
        const auto line = StraightLine(6, 50.0f);
        CTrain* train = Train({"Loco", "Wagon"}, line[3], line[4], 30.0f);
        // Behind the train, facing the way it will run.
        SignalAt(line[1], 1 - SideOf(*train));
        train->MarkFollowedFlag(true);
        view_.SetShuntMovePending(shuntMove);
        // Cleared after the shunt move is set, so that the requests read below come from Reverse()
        // alone.
        view_.ClearRequests();

        train->Reverse();

        CTrain* head = train->GetHead();
        float x = 0.0f;
        float y = 0.0f;
        head->GetSecondSignalPos(x, y);
        // A position of 0 stands for no signal found; the signal's own y is that of the second
        // node.
        EXPECT_EQ(y, shuntMove ? 0.0f : line[1]->GetY());
        EXPECT_FALSE(view_.IsShuntMovePending());
        // Asked for once in both passes, so the reversal clears the shunt move even when none was
        // pending.
        EXPECT_EQ(view_.GetRequests(), std::vector<std::string>{"ClearShuntMove"});
        EXPECT_TRUE(head->IsFollowedByView());
    }
}

// An open edit window holds a copy of the route. A route given from elsewhere must reach that copy
// too, or reading the window back could bring the old one in again.
TEST_F(TrainReversalTest, ARouteGivenFromElsewhereStaysWhileEditTrainIsOpen)
{
    const auto line = StraightLine(8, 50.0f);
    CTrain* train = Train({"Loco", "Loco", "Wagon"}, line[2], line[3], 50.0f);
    train->SetRoute("Local");
    train->SetLabelTexture(4);
    train->OpenEditDialog();
    ASSERT_EQ(log_.shown.route, "Local");

    // As a route-change feature, the timetable and scripts give it.
    train->SetRoute("Relief");
    EXPECT_EQ(log_.shown.route, "Relief");
    EXPECT_EQ(train->GetLabelTexture(), -4) << "the label is made again";
    // Ten ticks of 0.04 s give the open window the chance to put an old route back. ShowRoute has
    // changed the stored fields, so window and train agree.
    for (int tick = 0; tick < 10; ++tick)
        train->TrainTick(nullptr, Document().GetMap(), 0.04f);
    EXPECT_EQ(train->GetRoute(), "Relief");

    // A divide gives the remaining part its route.
    ASSERT_NE(train->Divide(nullptr, -1, "Empties", "Express", "Ash", false, false, true), nullptr);
    // The same check for a route that came from Divide(): the part that keeps the window must hold
    // on to it through the ticks.
    for (int tick = 0; tick < 10; ++tick)
        train->TrainTick(nullptr, Document().GetMap(), 0.04f);
    EXPECT_EQ(train->GetRoute(), "Express");
    EXPECT_EQ(log_.shown.route, "Express");
    train->CloseEditDialog();
}

// With true as the third argument the last vehicle comes back as the head of the detached part;
// with false, as in the next test, the same count returns the second vehicle. Here the detached
// part runs on and the front part is left standing.
TEST_F(TrainReversalTest, UncouplingHandsTheWindowsToThePartThatRunsOn)
{
    const auto line = StraightLine(8, 50.0f);
    CTrain* train = Train({"Loco", "Wagon", "Loco"}, line[3], line[4], 40.0f);
    CTrain* wagon = train->GetNextVehicle();
    CTrain* rearLoco = wagon->GetNextVehicle();
    train->SetRoute("Express");
    train->OpenEditDialog();
    train->SetCabDialog(std::make_unique<LoggingCab>(log_));
    // Empties the list, so that what is read after the uncoupling does not include changes from
    // placing the train or setting its route.
    view_.TakeChangedTrains();

    CTrain* detached = train->Uncouple(&view_, 1, true, false);

    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached, rearLoco) << "the rear loco now leads its part";
    EXPECT_EQ(detached->GetRoute(), "Express");
    // The part left standing gets the route that marks a stabled train, while the route it had
    // goes with the part that runs on.
    EXPECT_EQ(train->GetRoute(), "~");
    EXPECT_EQ(train->GetEditDialog(), nullptr);
    EXPECT_EQ(train->GetCabDialog(), nullptr);
    ASSERT_NE(detached->GetEditDialog(), nullptr);
    EXPECT_EQ(log_.editTrain, detached);
    EXPECT_NE(detached->GetCabDialog(), nullptr);
    EXPECT_EQ(log_.cabTrain, detached);
    const std::vector<CTrain*> told = view_.TakeChangedTrains();
    // Looks only for the front part among the trains reported; others may be in the list as well.
    EXPECT_NE(std::find(told.begin(), told.end(), train), told.end());
    std::vector<const CTrain*> dropped = view_.TakeRosterRemovals();
    for (const CTrain* vehicle : {train, wagon, rearLoco})
        EXPECT_NE(std::find(dropped.begin(), dropped.end(), vehicle), dropped.end());
    detached->CloseEditDialog();
    detached->CloseCabDialog();
}

TEST_F(TrainReversalTest, APartLeftStandingIsFollowedByTheViewNoMore)
{
    const auto line = StraightLine(8, 50.0f);
    CTrain* train = Train({"Loco", "Wagon", "Wagon"}, line[3], line[4], 50.0f);
    CTrain* wagon = train->GetNextVehicle();
    // The followed vehicle is a wagon, not the head, and it becomes the head of the part that is
    // left behind.
    wagon->MarkFollowedFlag(true);
    view_.SetFollowedTrain(wagon);

    CTrain* detached = train->Uncouple(&view_, 1, false, false);

    ASSERT_EQ(detached, wagon);
    EXPECT_EQ(view_.GetFollowedTrain(), nullptr);
    EXPECT_FALSE(wagon->IsFollowedByView());
    // Every vehicle of the former train, from the front to the back, including those that stay
    // with the loco.
    EXPECT_EQ(view_.TakeRosterRemovals(),
              (std::vector<const CTrain*>{train, wagon, wagon->GetNextVehicle()}));
}

// Gives the same halt to a train with a loco and to one of wagons only. The second cannot run
// again, so it is stabled and reported.
TEST_F(TrainReversalTest, AHaltThatStablesTheTrainTellsTheViews)
{
    const auto line = StraightLine(3, 50.0f);
    CTrain* wagons = Train({"Wagon", "Wagon"}, line[0], line[1], 30.0f);
    CTrain* loco = Train({"Loco"}, line[1], line[2], 15.0f);
    view_.TakeChangedTrains();

    loco->Halt(20);
    EXPECT_TRUE(view_.TakeChangedTrains().empty()) << "a train that can run again is no news";
    wagons->Halt(20);
    EXPECT_EQ(view_.TakeChangedTrains(), std::vector<CTrain*>{wagons});
    EXPECT_EQ(wagons->GetRoute(), "~");
}

} // namespace

TEST_F(TrainReversalTest, TheNewHeadStandsPastTheLastNodeItPassedAndReadsTheWayItNowRuns)
{
    // A train of five 20 m vehicles, its head 10 m past the fourth node of
    // a line of 50 m links; turned round, its new head's centre lies 80 m
    // back, 20 m short of the third node seen the new way.
    const auto line = StraightLine(5, 50.0f);
    // The vehicles' centres lie 160, 140, 120, 100 and 80 m along the line. The last one, at 80 m,
    // is between the nodes at 50 and 100 m, so running back it has passed the third node by 20 m.
    CTrain* train = Train({"Loco", "Wagon", "Wagon", "Wagon", "Wagon"}, line[3], line[4], 10.0f);
    cSignal* signal = SignalAt(line[1], 1);
    CTrain* last = train->GetNextVehicle()->GetNextVehicle()->GetNextVehicle()->GetNextVehicle();

    train->Reverse();

    ASSERT_EQ(last->GetPrevVehicle(), nullptr);
    float x = 0.0f;
    float y = 0.0f;
    last->GetPosition(x, y);
    EXPECT_EQ(y, line[2]->GetY());
    EXPECT_NEAR(last->GetTrackDistance(), 20.0f, 0.01f);
    EXPECT_EQ(last->GetPathHistory(CTrain::CurrentNode - 1).y, line[1]->GetY());
    EXPECT_EQ(last->GetPathHistory(CTrain::CurrentNode - 2).y, line[0]->GetY());
    // The head is on the link it stands on, the signal at the second node
    // ahead is the next one, and nothing moves the train on placing.
    const auto& occupants = line[1]->LinkToward(line[2]->GetX(), line[2]->GetY())->GetOccupants();
    EXPECT_NE(std::find(occupants.begin(), occupants.end(), last), occupants.end());
    last->GetSecondSignalPos(x, y);
    EXPECT_EQ(y, line[1]->GetY()) << signal->GetUpDn();
    float midX = 0.0f;
    float midY = 0.0f;
    // Places the vehicles without moving them, so that the mid point read next belongs to the
    // present position.
    last->PlaceVehicles(nullptr, 0.0f, false);
    last->GetMidPoint(midX, midY);
    EXPECT_NEAR(midY, line[3]->GetY() + 10.0f - 80.0f, 0.05f);
    EXPECT_TRUE(host_.RecordedMessages().empty());
}

TEST_F(TrainReversalTest, TheWayAheadIsChosenAfreshAtPointsNowLyingTheOtherWay)
{
    // The train came down the straight road through the points and stands
    // on the toe's link; the points have since been set for the diverging
    // road.
    cNode* toe = AddNode(Base, Base);
    cNode* points = AddNode(Base, Base + 50.0f);
    cNode* straight = AddNode(Base, Base + 100.0f);
    cNode* diverging = AddNode(Base + 20.0f, Base + 100.0f);
    // The order of laying fixes the slots seen from the toe: the straight road takes slot 0 and
    // the diverging road slot 1.
    Lay(toe, points);
    Lay(points, straight);
    Lay(points, diverging);
    cNodeConnection& fromToe = *points->GetConnection(1, 0);
    fromToe.defaultSlot = 0;
    CTrain* train = Train({"Loco"}, points, toe, 30.0f);
    // Makes sure the path behind the train holds the straight road. Without this the last check
    // could pass though nothing had been chosen afresh.
    ASSERT_EQ(train->GetPathHistory(CTrain::CurrentNode + 1).x, straight->GetX());
    fromToe.defaultSlot = 1;

    train->Reverse();

    float x = 0.0f;
    float y = 0.0f;
    train->GetPosition(x, y);
    EXPECT_EQ(y, toe->GetY());
    // The train was 30 m past the points on a 50 m link, which leaves 20 m from the toe, now the
    // last node passed.
    EXPECT_NEAR(train->GetTrackDistance(), 20.0f, 0.01f);
    EXPECT_EQ(train->GetPathHistory(CTrain::CurrentNode - 1).y, points->GetY());
    // The two roads end at the same y, so only x tells them apart.
    EXPECT_EQ(train->GetPathHistory(CTrain::CurrentNode - 2).x, diverging->GetX());
}
