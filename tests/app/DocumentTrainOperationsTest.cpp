#include "features/Feature.h"
#include "signalling/Signal.h"
#include "tests/network/TrackNetworkFixture.h"
#include "tests/support/RecordingView.h"
#include "tests/trains/StandIns.h"
#include "trains/EditTrainWindow.h"
#include "trains/Timetable.h"

#include <gtest/gtest.h>

namespace
{

// A feature that notes the trains it is told to forget.
class ForgetfulFeature : public cFeature
{
public:
    explicit ForgetfulFeature(cTrackDoc* document) : cFeature(document) { document->AddActiveFeature(this); }
    void ForgetTrain(CTrain* train) override { forgotten.push_back(train); }

    // Kept in call order with repeats, so comparing it with one train also proves that the
    // document spoke once and left out the coupled wagon.
    std::vector<CTrain*> forgotten;
};

// An Edit Train window that says when it is closed.
class ClosingEditWindow final : public EditTrainWindow
{
public:
    explicit ClosingEditWindow(bool& closed) : closed_(closed) {}
    // Set by the destructor, so true means the window object is gone and not just hidden; the flag
    // must outlive the window.
    ~ClosingEditWindow() override { closed_ = true; }

    void ShowFields(const EditTrainFields&) override {}
    void ShowRoute(const std::string&) override {}
    EditTrainFields ReadFields() override { return {}; }
    void ShowReadouts(const EditTrainReadouts&) override {}
    void SetTrain(CTrain&) override {}
    void BringForward() override {}

private:
    bool& closed_;
};

class DocumentTrainOperationsTest : public TrackNetworkFixture
{
protected:
    // The document owns the train; the pointer stays usable until the layout is cleared, or until
    // the new owner of an unlinked train lets it go. With an empty route SetRoute is not called at
    // all.
    CTrain* AddTrain(const std::string& stock, const std::string& route = "")
    {
        CTrain* train = Document().AddTrain(std::make_unique<CTrain>(&Document(), stock, Base, Base, 20.0f));
        if (!route.empty())
            train->SetRoute(route);
        return train;
    }

    // Couples a new last vehicle of that stock to the train.
    CTrain* Couple(CTrain* train, const std::string& stock)
    {
        CTrain* last = train;
        while (last->GetNextVehicle())
            last = last->GetNextVehicle();
        auto* vehicle = new CTrain(&Document(), stock, Base, Base, 20.0f);
        last->SetNextVehicle(vehicle);
        vehicle->SetPrevVehicle(last);
        return vehicle;
    }
};

TEST_F(DocumentTrainOperationsTest, RemovedTrainLeavesTheTrackAndEveryoneForgetsIt)
{
    const std::vector<cNode*> line = Line(Base, Base, 2);
    cLink* link = line[0]->GetLink(0, 0);
    ForgetfulFeature feature(&Document());
    CTrain* train = AddTrain("Loco", "up");
    CTrain* wagon = Couple(train, "Wagon");
    train->SetOccupiedLink(link);
    link->GetOccupantList().push_back(train);
    CTrain* follower = AddTrain("Unit");
    follower->SetFollowTarget(train);
    Document().SetModifiedFlag(false);
    RecordingView view;
    Document().AddView(&view);
    bool editClosed = false;
    SetEditTrainWindowMaker([&editClosed](CTrain&) { return std::make_unique<ClosingEditWindow>(editClosed); });
    train->OpenEditDialog();
    // The maker holds a reference to a local of this test, so it is taken out once the window
    // exists; a later test would otherwise call it after the local has gone.
    SetEditTrainWindowMaker({});
    ASSERT_NE(train->GetEditDialog(), nullptr);
    wagon->SetCabDialog(OpenCab());

    ASSERT_EQ(Document().RemoveTrain(train), 1);

    Document().RemoveView(&view);
    // Its roster rows go at once, not at the next refresh.
    EXPECT_EQ(view.TakeRosterRemovals(), (std::vector<const CTrain*>{train, wagon}));
    EXPECT_EQ(Document().GetTrainList().size(), 1u);
    EXPECT_TRUE(link->GetOccupants().empty());
    EXPECT_EQ(follower->GetFollowTarget(), nullptr);
    EXPECT_EQ(feature.forgotten, std::vector<CTrain*>{train});
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(train->GetRoute(), "up") << "kept until the layout is cleared";
    // Its windows close: nothing is left to show or drive a train that has gone.
    EXPECT_TRUE(editClosed);
    EXPECT_EQ(train->GetEditDialog(), nullptr);
    EXPECT_FALSE(wagon->HasCabDialog());
    EXPECT_EQ(Document().RemoveTrain(train), 0) << "no longer listed";
}

TEST_F(DocumentTrainOperationsTest, TrainsNotListedAreNeitherRemovedNorUnlinked)
{
    // Lives on the stack, so an UnlinkTrain that returned it in its unique_ptr would delete memory
    // that did not come from new.
    CTrain unlisted(&Document(), "Loco", Base, Base, 20.0f);
    AddTrain("Other");

    EXPECT_EQ(Document().RemoveTrain(&unlisted), 0);
    EXPECT_EQ(Document().RemoveTrain(nullptr), 0);
    EXPECT_EQ(Document().UnlinkTrain(&unlisted), nullptr);
    EXPECT_EQ(Document().GetTrainList().size(), 1u);
}

TEST_F(DocumentTrainOperationsTest, AnUnlinkedTrainIsTheCallers)
{
    CTrain* train = AddTrain("Loco");

    // Unlike RemoveTrain, which keeps the train until the layout is cleared, this passes ownership
    // out; the train is destroyed when the pointer leaves scope.
    std::unique_ptr<CTrain> unlinked = Document().UnlinkTrain(train);

    EXPECT_EQ(unlinked.get(), train);
    EXPECT_TRUE(Document().GetTrainList().empty());
}

TEST_F(DocumentTrainOperationsTest, TrainsAreFoundByTheirExactRoute)
{
    CTrain* upper = AddTrain("Loco", "Express");
    // Differs from the other route by the case of one letter, so a lookup that ignored case would
    // give one train for both.
    CTrain* lower = AddTrain("Loco", "express");

    EXPECT_EQ(Document().FindTrainByRoute("Express"), upper);
    EXPECT_EQ(Document().FindTrainByRoute("express"), lower);
    EXPECT_EQ(Document().FindTrainByRoute("EXPRESS"), nullptr);
}

TEST_F(DocumentTrainOperationsTest, TheStartTimeFillsTheRoutePlaceholder)
{
    struct Case
    {
        std::string route;
        int hour, minute;
        std::string expected;
    };
    // The hour and minute are padded to two digits, so 7 and 5 give 07:05. Only the first %T is
    // filled, and without a start time it stays as text.
    const Case cases[] = {
        {"%T up", 7, 5, "07:05 up"},
        {"%T up", -1, -1, "%T up"},
        {"up %T, %T", 23, 59, "up 23:59, %T"},
        {"up", 7, 5, "up"},
    };
    for (const Case& c : cases)
    {
        CTrain* train = AddTrain("Loco", c.route);
        if (c.hour >= 0)
            train->SetStartTime(c.hour, c.minute);

        Document().SetTrainRoute(*train, "Bristol");

        EXPECT_EQ(train->GetRoute(), c.expected) << c.route;
    }

    // The route the train's diagram gives it for the event is filled in.
    CTrain* train = AddTrain("Loco", "up");
    train->SetStartTime(7, 5);
    // The first word names the event and the rest is the route for it, so Bristol replaces "up"
    // with "%T down", which then becomes "07:05 down".
    train->SetDiagram("Bristol %T down");
    Document().SetTrainRoute(*train, "Bristol");
    EXPECT_EQ(train->GetRoute(), "07:05 down");
}

TEST_F(DocumentTrainOperationsTest, StockChangesTurnEveryVehicleOfAType)
{
    struct Case
    {
        const char* changes;
        const char* type;
        bool reversedBefore;
        const char* expectedType;
        bool expectedReversed;
    };
    // An old name has to match the whole type, ignoring case, so BigCoach leaves Coach alone. A
    // comma or a space parts the entries, and a closing full stop is not taken into the name. With
    // ! an unreversed vehicle ends up reversed, and with ^ a reversed one ends up unreversed.
    // Without a new name neither type nor direction changes, even after !.
    const Case cases[] = {
        {"Coach>Van", "Coach", false, "Van", false},
        {"coach>Van", "Coach", false, "Van", false},
        {"Coach>!Van", "Coach", false, "Van", true},
        {"Coach>^Van", "Coach", true, "Van", false},
        {"Loco>Engine, Coach>Van.", "Coach", false, "Van", false},
        {"Loco>Engine Coach>Van", "Coach", false, "Van", false},
        {"BigCoach>Van", "Coach", false, "Coach", false},
        {"Wagon>Van", "Coach", false, "Coach", false},
        {"Coach>", "Coach", true, "Coach", true},
        {"Coach>!", "Coach", false, "Coach", false},
    };
    for (const Case& c : cases)
    {
        CTrain* train = AddTrain("Loco");
        CTrain* vehicle = Couple(train, c.type);
        vehicle->SetReversedFlag(c.reversedBefore ? 1 : 0);

        Document().GlobalStockChange(c.changes);

        EXPECT_EQ(vehicle->GetType(), c.expectedType) << c.changes;
        EXPECT_EQ(vehicle->IsVehicleReversed(), c.expectedReversed) << c.changes;
        Document().OnNewDocument();
    }
}

TEST_F(DocumentTrainOperationsTest, RenamingARouteReachesTrainsAndPoints)
{
    const Junction junction = LayJunction();
    // The condition is a list parted by commas: only the item equal to the old name, whatever its
    // case, is replaced, so "Up,down" becomes "fast,down".
    junction.points->GetConnection(1, 0)->conditions[cNodeConnection::OtherRoute] = "Up,down";
    CTrain* renamed = AddTrain("Loco", "UP");
    // Begins with the old name, so a rename that matched prefixes would turn it into "fastper".
    CTrain* kept = AddTrain("Loco", "upper");
    cTimetable& timetable = *Document().GetTimetable();
    timetable.EntryFor("Up").SetText("Ash 10:15\r\n");
    timetable.EntryFor("upper").SetText("Elm 11:00\r\n");

    Document().RenameRoute("up", "fast");

    EXPECT_EQ(renamed->GetRoute(), "fast");
    EXPECT_EQ(kept->GetRoute(), "upper");
    EXPECT_EQ(junction.points->GetConnection(1, 0)->conditions[cNodeConnection::OtherRoute], "fast,down");
    // The departures go with the name: "{timetabled}" filters still match.
    EXPECT_TRUE(timetable.HasEntry("fast", "Ash"));
    EXPECT_FALSE(timetable.HasEntry("up", "Ash"));
    EXPECT_TRUE(timetable.HasEntry("upper", "Elm"));
}

TEST_F(DocumentTrainOperationsTest, ClearingAllRoutesReleasesThemAfterTheCountdown)
{
    struct Case
    {
        bool quick;
        int seconds;
    };
    for (const Case c : {Case{true, 10}, Case{false, 120}})
    {
        const std::vector<cNode*> line = Line(Base, Base, 2);
        cLink* link = line[0]->GetLink(0, 0);
        // Both signals are off with one release; only the controlled one is put back to on and
        // loses it.
        auto* controlled = new cSignal(&Document(), Base, Base);
        controlled->SetControlled(true);
        controlled->SetOn(false);
        controlled->AddRelease();
        auto* free = new cSignal(&Document(), Base, Base + 50.0f);
        free->SetOn(false);
        free->AddRelease();
        CTrain* train = PutTrainOn(link, true);
        link->Reserve(Base, Base, 1);

        Document().ClearAllRoutes(c.quick);

        EXPECT_TRUE(controlled->IsOn());
        EXPECT_EQ(controlled->GetHoldCount(), 0);
        EXPECT_FALSE(free->IsOn()) << "not controlled";
        EXPECT_EQ(free->GetHoldCount(), 1);
        // The train at the link's node is entered on it again.
        EXPECT_EQ(link->GetOccupants(), std::vector<CTrain*>{train});
        EXPECT_FALSE(link->IsReserved());
        // Stops one second short: 9 or 119 ticks leave the countdown at 1, and the tick after the
        // loop brings it to 0.
        for (int i = 1; i < c.seconds; ++i)
            Document().AdvanceClock(1);
        EXPECT_EQ(Document().GetRouteReleaseCountdown(), 1) << c.quick;
        Document().AdvanceClock(1);
        EXPECT_EQ(Document().GetRouteReleaseCountdown(), 0) << c.quick;
        Document().OnNewDocument();
    }
}

TEST_F(DocumentTrainOperationsTest, SignalsAcrossTheLayout)
{
    const std::vector<cNode*> line = Line(Base, Base, 3);
    auto* home = new cSignal(&Document(), Base, Base);
    home->SetName("Home");
    auto* distant = new cSignal(&Document(), Base, Base + 50.0f);
    distant->SetName("Distant");

    Document().SetAwsOnAllSignals(true);

    EXPECT_TRUE(home->HasAws());
    EXPECT_TRUE(distant->HasAws());
    EXPECT_EQ(Document().FindSignalByName("Distant"), distant);
    EXPECT_EQ(Document().FindSignalByName("distant"), nullptr);
    EXPECT_EQ(line[1]->GetFirstFeature(), distant);
}

TEST_F(DocumentTrainOperationsTest, AStoppedTrainIsFoundAtItsLocationAndStartTime)
{
    CTrain* train = AddTrain("Loco", "Local");
    train->SetLocation("Bristol");
    train->SetStartTime(9, 30);

    // Route and location are compared without regard to case, unlike in FindTrainByRoute, while
    // the minute must match exactly.
    EXPECT_EQ(Document().IsTrainAtLocation("LOCAL", "bristol", 9, 30), 1);
    EXPECT_EQ(Document().IsTrainAtLocation("Local", "Bristol", 9, 31), 0);
    EXPECT_EQ(Document().IsTrainAtLocation("Local", "Bath", 9, 30), 0);
    train->SetSpeed(5.0f);
    EXPECT_EQ(Document().IsTrainAtLocation("Local", "Bristol", 9, 30), 0);
}

} // namespace
