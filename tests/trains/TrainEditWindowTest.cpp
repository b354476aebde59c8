/*
 * Tests how a train and its edit window exchange values, with a recording window in place of a
 * real one. The fixture installs a maker that the train uses when its dialog is opened, and keeps
 * a pointer to the window made. Readouts flow from the train to the window, and at each tick the
 * window's fields flow back into the train. Other tests cover stabling from the roster, opening
 * and closing the dialog, and removing a vehicle while its window is open.
 */
#include "app/ProgramSettings.h"
#include "tests/trains/TrainTrackFixture.h"
#include "trains/CabDisplay.h"
#include "trains/CabWindow.h"
#include "trains/EditTrainWindow.h"
#include "trains/TrainRoster.h"

#include <gtest/gtest.h>

namespace
{

// Remembers what the train showed and gives back what the person typed.
class RecordingEditWindow final : public EditTrainWindow
{
public:
    // The counter lies outside the window, because a test checks it when the window itself is
    // already gone.
    explicit RecordingEditWindow(int* closed) : closed_(closed) {}
    ~RecordingEditWindow() override
    {
        if (closed_ != nullptr)
            ++*closed_;
    }
    RecordingEditWindow(const RecordingEditWindow&) = delete;
    RecordingEditWindow& operator=(const RecordingEditWindow&) = delete;

    // What is shown and what is read back are the same member, so a test types into the window by
    // writing to fields.
    void ShowFields(const EditTrainFields& shown) override { fields = shown; }
    void ShowRoute(const std::string& route) override { fields.route = route; }
    EditTrainFields ReadFields() override { return fields; }
    void ShowReadouts(const EditTrainReadouts& shown) override { readouts = shown; }
    void SetTrain(CTrain& vehicle) override { train = &vehicle; }
    void BringForward() override { ++broughtForward; }

    EditTrainFields fields;
    EditTrainReadouts readouts;
    CTrain* train = nullptr;
    int broughtForward = 0;

private:
    int* closed_;
};

class TrainEditWindowTest : public TrainTrackFixture
{
protected:
    TrainEditWindowTest()
    {
        // The maker is set for the whole program and captures this fixture, so the destructor
        // replaces it with an empty one.
        SetEditTrainWindowMaker(
            [this](CTrain&)
            {
                auto window = std::make_unique<RecordingEditWindow>(&closed_);
                // Ownership goes to the caller of the maker. This plain pointer is for looking on,
                // and must not be used once the window has closed.
                window_ = window.get();
                return window;
            });
        line_ = StraightLine(6, 100.0f);
    }
    ~TrainEditWindowTest() override { SetEditTrainWindowMaker({}); }

    std::vector<cNode*> line_;
    RecordingEditWindow* window_ = nullptr;
    int closed_ = 0;
};

TEST_F(TrainEditWindowTest, ReadoutsAreInTheLayoutsUnits)
{
    // The setting matters while the layout is made. It is back at 0 when the readouts are taken,
    // and the metric rows still expect kilometres per hour.
    ProgramSettings.Metric = 1;
    std::unique_ptr<cTrackDoc> metricLayout = cTrackDoc::MakeTemporary();
    ProgramSettings.Metric = 0;
    struct Case
    {
        cTrackDoc* document;
        std::int16_t gradient;
        const char* speed;
        const char* grade;
    } const cases[] = {{metricLayout.get(), 100, "36", "100"},
                       {document_.get(), -100, "22", "-100"},
                       {metricLayout.get(), 0, "36", "Lvl"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.grade);
        CTrain vehicle(c.document, "Loco", 0.0f, 0.0f, 0.0f);
        vehicle.SetRunning();
        // 10 m/s is 36 km/h, or 22.37 mph, shown as the whole number 22.
        vehicle.SetSpeed(10.0f);
        vehicle.SetGradient(c.gradient);
        const EditTrainReadouts readouts = vehicle.GetEditReadouts();
        EXPECT_EQ(readouts.speed, c.speed);
        EXPECT_EQ(readouts.grade, c.grade);
        EXPECT_EQ(readouts.limit, "---");
        EXPECT_EQ(readouts.type, "Loco");
    }
}

// Started, an unpowered wagon routed "~" rolls off at the start speed and
// the roster, open beside it, stables it as it rolls: from then on its tick
// does nothing and it stands for good.
TEST_F(TrainEditWindowTest, AStabledTrainStandsAndEveryReadoutGivesItNoSpeed)
{
    CTrain* wagon = Train({"Wagon"}, line_[1], line_[2], 40.0f);
    wagon->SetRoute("~");
    wagon->OpenEditDialog();
    ASSERT_NE(window_, nullptr);
    wagon->StartNow();
    wagon->TrainTick(nullptr, Document().GetMap(), 0.05f);
    wagon->TrainTick(nullptr, Document().GetMap(), 0.05f);
    ASSERT_EQ(window_->readouts.speed, "2") << "rolling at the start speed, in miles per hour";
    // Called for its effect on the train: making the roster row is what stables it.
    MakeRosterRow(*wagon, false);
    ASSERT_EQ(wagon->GetStateCode(), CTrain::StateStabled);

    float x = 0.0f, y = 0.0f;
    wagon->GetMidPoint(x, y);
    wagon->TrainTick(nullptr, Document().GetMap(), 0.05f);
    float stoodX = 0.0f, stoodY = 0.0f;
    wagon->GetMidPoint(stoodX, stoodY);
    // Compared exactly, since a train that does not move keeps the same coordinates to the last
    // bit.
    EXPECT_EQ(stoodX, x);
    EXPECT_EQ(stoodY, y);
    EXPECT_EQ(window_->readouts.speed, "0");
    EXPECT_EQ(wagon->GetCabReadouts().speed, "0");
    EXPECT_EQ(CabDisplayLines(ReadCabReadings(*wagon, Document()))[1].substr(0, 8), "0.0 mph ");
}

TEST_F(TrainEditWindowTest, TheWindowShowsWhetherASignalSetTheStopPoint)
{
    CTrain* train = Train({"Loco"}, line_[1], line_[2], 40.0f);
    train->OpenEditDialog();
    ASSERT_NE(window_, nullptr);
    EXPECT_FALSE(window_->readouts.aws);
    train->SetSignalStop(1, line_[3]->GetX(), line_[3]->GetY());
    // The window holds the readouts last sent to it, so the new stop point shows only after an
    // update.
    train->UpdateEditReadouts(nullptr);
    EXPECT_TRUE(window_->readouts.aws);
}

TEST_F(TrainEditWindowTest, EveryTickTakesWhatWasTypedIntoTheTrain)
{
    // The layout counts in miles per hour.
    CTrain* train = Train({"Loco", "Wagon", "Wagon"}, line_[1], line_[2], 60.0f);
    train->SetMaxSpeed(25.0f);
    train->OpenEditDialog();
    ASSERT_NE(window_, nullptr);
    // 25 m/s divided by 0.44704 is 55.9, shown rounded as 56.
    EXPECT_EQ(window_->fields.maxSpeed, "56");
    EXPECT_TRUE(window_->fields.showInRoster);

    window_->fields.route = "2B10";
    window_->fields.showInRoster = false;
    window_->fields.maxSpeed = "45";
    train->TrainTick(nullptr, Document().GetMap(), 0.05f);
    EXPECT_EQ(train->GetRoute(), "2B10");
    EXPECT_NEAR(train->GetMaxSpeed(), 45 * 0.44704f, 1e-4f);
    // The roster choice is made in one window but has to reach every vehicle of the train.
    for (CTrain* vehicle = train; vehicle; vehicle = vehicle->GetNextVehicle())
        EXPECT_FALSE(vehicle->IsShownInRoster());

    // An untouched maximum is not rounded to what the window shows.
    train->SetMaxSpeed(25.1f);
    window_->fields = train->GetEditFields();
    train->TrainTick(nullptr, Document().GetMap(), 0.05f);
    EXPECT_FLOAT_EQ(train->GetMaxSpeed(), 25.1f);
}

TEST_F(TrainEditWindowTest, OpeningTwiceKeepsOneWindowAndClosingLetsItGo)
{
    CTrain* train = Train({"Loco"}, line_[1], line_[2], 40.0f);
    train->OpenEditDialog();
    RecordingEditWindow* first = window_;
    train->OpenEditDialog();
    // A second call of the maker would have changed window_, so equal pointers show that no other
    // window was made.
    EXPECT_EQ(window_, first);
    train->CloseEditDialog();
    EXPECT_EQ(train->GetEditDialog(), nullptr);
    EXPECT_EQ(closed_, 1);
}

TEST_F(TrainEditWindowTest, RemovingTheSecondVehicleLinksTheFirstToTheThird)
{
    CTrain* train = Train({"Loco", "Wagon", "Loco", "Wagon"}, line_[1], line_[2], 80.0f);
    CTrain* second = train->GetNextVehicle();
    CTrain* third = second->GetNextVehicle();
    const int massBefore = train->GetTotalMass();
    // Only this vehicle has a window open, so the count of closed windows below can come from no
    // other.
    second->OpenEditDialog();
    ASSERT_EQ(closed_, 0);

    // Positions count from 0 at the head, so 1 is the second vehicle. Its pointer is not used
    // after this call.
    ASSERT_TRUE(train->RemoveVehicleAt(1));
    EXPECT_EQ(train->GetNextVehicle(), third);
    EXPECT_EQ(third->GetPrevVehicle(), train);
    int count = 0;
    for (const CTrain* vehicle = train; vehicle; vehicle = vehicle->GetNextVehicle())
        ++count;
    EXPECT_EQ(count, 3);
    // The totals no longer count the wagon, and its own window went with it.
    EXPECT_EQ(train->GetTotalMass(), massBefore - 30000);
    EXPECT_EQ(closed_, 1);
    EXPECT_EQ(Document().GetTrainList().size(), 1u);
}

// Position 0 is the head, the entry the document lists, and is refused. Position 1 is already one
// past the end of a single vehicle.
TEST_F(TrainEditWindowTest, TheFirstVehicleAndVehiclesPastTheEndStay)
{
    CTrain* train = Train({"Loco"}, line_[1], line_[2], 40.0f);
    EXPECT_FALSE(train->RemoveVehicleAt(0));
    EXPECT_FALSE(train->RemoveVehicleAt(1));
    EXPECT_EQ(train->GetNextVehicle(), nullptr);
    EXPECT_EQ(Document().GetTrainList().size(), 1u);
}

} // namespace
