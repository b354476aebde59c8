#include "tests/trains/TrainTrackFixture.h"

#include "app/VRNMap.h"
#include "signalling/PointIndicator.h"
#include "signalling/Signal.h"
#include "tests/support/RecordingSoundSlots.h"
#include "tests/support/RecordingView.h"
#include "trains/CabKeys.h"
#include "trains/CabWindow.h"
#include "trains/VehicleDynamics.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

// What the train did with its cab window.
struct CabLog
{
    int opened = 0;
    bool closed = false;
    int builds = 0;
    CTrain* builtFor = nullptr;
    // The vehicle the window was last handed to.
    CTrain* train = nullptr;
    CabControls built{};
    std::vector<std::pair<int, int>> percents;
    CabReadouts readouts;
    // What the window's sliders stand at.
    CabSliders sliders;
};

class RecordingCab final : public CabWindow
{
public:
    explicit RecordingCab(CabLog& log) : log_(log) {}
    ~RecordingCab() override { log_.closed = true; }

    void BuildCabSliders(const CabControls& controls, CTrain* train) override
    {
        ++log_.builds;
        log_.builtFor = train;
        log_.built = controls;
    }
    void ReadCabControls(CabControls& controls) override
    {
        ReadCabSliders(controls, log_.sliders, false, false);
    }
    void SetSliderPercent(int n, int percent) override { log_.percents.emplace_back(n, percent); }
    void SetSliderFraction(int, double) override {}
    void ShowReadouts(const CabReadouts& readouts) override { log_.readouts = readouts; }
    void SetTrain(CTrain& vehicle) override { log_.train = &vehicle; }

private:
    CabLog& log_;
};

class TrainCabTest : public TrainTrackFixture
{
protected:
    TrainCabTest()
    {
        SetCabWindowMaker(
            [this](CTrain& vehicle, LayoutView*) -> std::unique_ptr<CabWindow>
            {
                ++log_.opened;
                EXPECT_EQ(&vehicle, train_);
                return std::make_unique<RecordingCab>(log_);
            });
        const auto line = StraightLine(4, 100.0f);
        train_ = Train({"Loco", "Wagon"}, line[1], line[2], 40.0f);
    }
    ~TrainCabTest() override { SetCabWindowMaker({}); }

    void Tick() { train_->TrainTick(nullptr, Document().GetMap(), 0.05f); }

    // A train of stock whose brakes sound, standing 40 m along a straight,
    // heard from beside it by `view`, which the document shows.
    CTrain* TrainHeardBy(RecordingView& view, RecordingSoundSlots& device)
    {
        folder_.Write("Stock/sounding.stk",
                      "name Sounding\nmetric\nlength 2000\nweight 80 tonnes\npower 1500 kw\n"
                      "max 60 mph\n<sound>\n<brakes release=\"hiss\" apply=\"squeak\"/>\n</sound>\n"
                      "loco\ncab\n");
        StockIndex.Rebuild();
        const auto line = StraightLine(2, 400.0f);
        CTrain* train = Train({"Sounding"}, line[0], line[1], 40.0f);
        EXPECT_NE(train->GetLibraryEntry(), nullptr);
        EXPECT_NE(train->GetLibraryEntry()->GetSoundSection(), nullptr);
        const float x = line[0]->GetX();
        const float y = line[0]->GetY() + 40.0f;
        train->SetBogiePoint(0, x, y + 7.0f, 0.0f);
        train->SetBogiePoint(1, x, y - 7.0f, 0.0f);
        view.SetSoundSlots(&device);
        view.SetCameraEye({x + 5.0f, 2.0f, y});
        Document().AddView(&view);
        return train;
    }

    CabLog log_;
    CTrain* train_ = nullptr;
};

TEST_F(TrainCabTest, AskingTwiceOpensAndClosesTheCab)
{
    train_->SetControl(CabControl::Power, 30);
    train_->OpenCab(nullptr);
    ASSERT_TRUE(train_->HasCabDialog());
    EXPECT_EQ(log_.builds, 1);
    EXPECT_EQ(log_.builtFor, train_);
    EXPECT_EQ(log_.built[CabControl::Power], 30);
    EXPECT_EQ(log_.readouts, train_->GetCabReadouts()) << "filled as it opens, before any tick";

    train_->OpenCab(nullptr);
    EXPECT_FALSE(train_->HasCabDialog());
    EXPECT_TRUE(log_.closed);
    EXPECT_EQ(log_.opened, 1);

    // Without a window maker the program drives on.
    SetCabWindowMaker({});
    train_->OpenCab(nullptr);
    EXPECT_FALSE(train_->HasCabDialog());
}

TEST_F(TrainCabTest, EachTickTakesTheSlidersAndFillsTheReadouts)
{
    train_->OpenCab(nullptr);
    log_.sliders[0] = {true, 40, 100};
    log_.sliders[1] = {true, 75, -100};
    train_->SetMaxSpeed(15.0f);
    train_->SetGradient(-125);
    train_->SetParam(VehicleParam::Reservoir, 71.6f);
    train_->SetParam(VehicleParam::BrakePipe, 50.2f);
    Tick();

    EXPECT_EQ(train_->GetControl(CabControl::Power), 40);
    EXPECT_EQ(train_->GetControl(CabControl::Brake), 25);
    // The layout is in imperial units: mph and long tons.
    EXPECT_EQ(log_.readouts.speed, "0");
    // 15 m/s is 33.6 mph: 34, as the driving panel and Edit Train show it.
    EXPECT_EQ(log_.readouts.maxSpeed, 34);
    EXPECT_EQ(log_.readouts.load, 108);
    EXPECT_EQ(log_.readouts.limit, "---");
    EXPECT_EQ(log_.readouts.grade, -80.0);
    // The train as the tick leaves it: the pipe recharged on the way.
    EXPECT_EQ(log_.readouts, train_->GetCabReadouts());
    EXPECT_EQ(log_.readouts.brakePressure2, 51);

    EXPECT_FALSE(log_.readouts.targetPoint);

    train_->SetSpeedLimit(10.0f);
    train_->SetGradient(0);
    train_->SetSignalStop(1, Base, Base + 300.0f);
    Tick();
    EXPECT_EQ(log_.readouts.limit, "22");
    EXPECT_EQ(log_.readouts.grade, 0.0);
    EXPECT_EQ(log_.readouts.state, train_->GetStateCode());
    EXPECT_TRUE(log_.readouts.targetPoint);
}

TEST_F(TrainCabTest, ControlsSetElsewhereMoveTheSliders)
{
    train_->OpenCab(nullptr);
    train_->SetCabLever(3, 70);
    train_->SetCabLever(CabControl::CombinedLever, 80);
    train_->SetCabLever(16, 10);
    const std::vector<std::pair<int, int>> expected{{3, 70}, {5, 80}, {0, 80}};
    EXPECT_EQ(log_.percents, expected);
    EXPECT_EQ(train_->GetControl(CabControl::Power), 60);

    const int builds = log_.builds;
    train_->SetControl(CabControl::Power, 0);
    train_->CabKeyboard('D');
    EXPECT_EQ(train_->GetControl(CabControl::Power), 10);
    EXPECT_EQ(log_.builds, builds + 1);
    EXPECT_EQ(log_.built[CabControl::Power], 10);
    // Setting the sliders only: the stock's sliders stay as they are.
    EXPECT_EQ(log_.builtFor, nullptr);
}

TEST_F(TrainCabTest, TheBrakeHandleSoundsAsItPassesTheLapPosition)
{
    RecordingSoundSlots device;
    RecordingView view;
    train_ = TrainHeardBy(view, device);
    train_->OpenCab(nullptr);

    struct Case
    {
        int before;
        int after;
        float brakePipe;
        int releases;
        int applications;
    };
    const Case cases[] = {
        {10, 9, 0.0f, 1, 0},  {9, 8, 0.0f, 0, 0},   {9, 10, 30.0f, 0, 0},
        {10, 11, 30.0f, 0, 1}, {10, 11, 20.0f, 0, 0}, {11, 12, 30.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.before << " to " << c.after << ", pipe " << c.brakePipe);
        train_->SetControl(CabControl::Brake, c.before);
        log_.sliders[1] = {true, c.after, 100};
        train_->SetParam(VehicleParam::BrakePipe, c.brakePipe);
        device.ClearPlayed();
        Tick();
        EXPECT_EQ(train_->GetControl(CabControl::Brake), c.after);
        EXPECT_EQ(device.PlayCount("hiss.wav"), c.releases);
        EXPECT_EQ(device.PlayCount("squeak.wav"), c.applications);
    }
    Document().RemoveView(&view);
}

// Running ahead nothing is heard: neither the brake handle in the cab nor
// the program's driver braking sounds, though both brake. The cab shows the
// train as it stood until the run ends.
TEST_F(TrainCabTest, RunningAheadTheBrakesAreNotHeardAndTheCabWaitsForTheRunsEnd)
{
    RecordingSoundSlots device;
    RecordingView view;
    train_ = TrainHeardBy(view, device);
    train_->SetMaxSpeed(15.0f);
    train_->SetRunning();
    for (const bool ahead : {false, true})
    {
        SCOPED_TRACE(ahead ? "running ahead" : "watched");
        view.SetFastForwarding(ahead);
        const float dt = ahead ? 1.0f : 0.025f;
        const int applications = ahead ? 0 : 1;

        train_->OpenCab(nullptr);
        train_->SetControl(CabControl::Brake, 10);
        log_.sliders[1] = {true, 11, 100};
        train_->SetParam(VehicleParam::BrakePipe, 30.0f);
        log_.readouts = {};
        device.ClearPlayed();
        train_->TrainTick(&view, Document().GetMap(), dt);
        EXPECT_EQ(train_->GetControl(CabControl::Brake), 11);
        EXPECT_EQ(device.PlayCount("squeak.wav"), applications) << "the cab's brake handle";
        EXPECT_EQ(log_.readouts, ahead ? CabReadouts{} : train_->GetCabReadouts());
        train_->CloseCabDialog();

        // The program's driver brakes down to a limit.
        train_->SetSpeed(15.0f);
        train_->SetSpeedLimit(5.0f);
        train_->SetParam(VehicleParam::BrakePipe, 105.0f);
        train_->SetParam(VehicleParam::Reservoir, 100.0f);
        device.ClearPlayed();
        train_->TrainTick(&view, Document().GetMap(), dt);
        if (!ahead)
        {
            for (int tick = 0; tick < 40 && device.PlayCount("squeak.wav") == 0; ++tick)
                train_->TrainTick(&view, Document().GetMap(), dt);
        }
        EXPECT_LT(train_->GetParam(VehicleParam::BrakePipe), train_->GetParam(VehicleParam::Reservoir));
        EXPECT_EQ(device.PlayCount("squeak.wav"), applications) << "the program's driver";
    }
    view.SetFastForwarding(false);
    Document().RemoveView(&view);
}

TEST_F(TrainCabTest, KeyXCancelsTheAwsWarning)
{
    for (const int key : {'X', 'x'})
    {
        train_->SetParam(VehicleParam::AwsCount, 3.0f);
        train_->CabKeyboard(key);
        EXPECT_EQ(train_->GetParam(VehicleParam::AwsCount), 0.0f) << key;
    }
    // The other keys leave the warning sounding.
    train_->SetParam(VehicleParam::AwsCount, 2.0f);
    train_->CabKeyboard('Z');
    EXPECT_EQ(train_->GetParam(VehicleParam::AwsCount), 2.0f);
}

TEST_F(TrainCabTest, ACabOnAnArticulatedPartDrivesTheTrain)
{
    folder_.Write("Stock/twin.stk", "name Twin\nmetric\nlength 2000\nweight 80 tonnes\npower 1500 kw\n"
                                    "subunit 5 Plain\nsubunit 15 Cab\n");
    folder_.Write("Stock/plain.stk", "name Plain\nlength 10\n");
    folder_.Write("Stock/cab.stk", "name Cab\nlength 10\ncab 0 2 3\n");
    StockIndex.Rebuild();
    const auto line = StraightLine(4, 100.0f);
    CTrain* twin = Train({"Twin", "Wagon"}, line[1], line[2], 40.0f);
    ASSERT_EQ(twin->GetComponents().size(), 2u);
    CTrain* cabPart = twin->GetComponents()[1].vehicle.get();
    ASSERT_EQ(twin->FindCabVehicle(), cabPart);
    train_ = cabPart;
    twin->OpenCab(nullptr);
    ASSERT_NE(cabPart->GetCabDialog(), nullptr);
    EXPECT_EQ(twin->GetCabDialog(), cabPart->GetCabDialog()) << "the train answers with its part's window";
    EXPECT_TRUE(twin->HasCabDialog());
    EXPECT_FALSE(twin->GetNextVehicle()->HasCabDialog());

    // The driver's sliders set the controls; the program's driver keeps its
    // hands off them.
    twin->SetMaxSpeed(20.0f);
    twin->SetRunning();
    log_.sliders[0] = {true, 40, 100};
    log_.sliders[1] = {true, 100, 100};
    twin->TrainTick(nullptr, Document().GetMap(), 0.05f);
    EXPECT_EQ(twin->GetControl(CabControl::Power), 40);
    EXPECT_EQ(twin->GetControl(CabControl::Brake), 100);
}

TEST_F(TrainCabTest, ReadyToStartFindsTheSignalAheadWhenNoneIsKnown)
{
    const auto line = StraightLine(5, 100.0f);
    CTrain* train = Train({"Loco"}, line[0], line[1], 40.0f);
    int side = 0;
    int slot = 0;
    train->GetNodeSlots(side, slot);
    auto* signal = new cSignal(&Document(), line[3]->GetX(), line[3]->GetY());
    signal->SetUpDn(side);
    // Ahead of the signal in the node's chain: a signal by its class, but
    // not one that gives routes.
    auto* indicator = new cPointIndicator(&Document(), line[3]->GetX(), line[3]->GetY());
    indicator->SetUpDn(side);
    ASSERT_EQ(line[3]->GetFirstFeature(), indicator);

    train->RequestRouteAhead();
    float x = 0.0f;
    float y = 0.0f;
    train->GetStoppedSignalPos(x, y);
    EXPECT_EQ(x, line[3]->GetX());
    EXPECT_EQ(y, line[3]->GetY());
    EXPECT_GT(signal->GetRouteTimeout(), 0) << "the signal was asked for the route";
    EXPECT_EQ(indicator->GetRouteTimeout(), 0);
}

TEST_F(TrainCabTest, TheCabClosesWithItsTrain)
{
    train_->OpenCab(nullptr);
    Document().DeleteAllTrains();
    EXPECT_TRUE(log_.closed);
}

TEST_F(TrainCabTest, ClosingTheTrainsCabClosesTheWindowOfTheVehicleThatCarriesIt)
{
    // Led by a wagon, the train is driven from the loco behind it.
    const auto line = StraightLine(3, 100.0f);
    CTrain* wagon = Train({"Wagon", "Loco"}, line[1], line[2], 40.0f);
    CTrain* loco = wagon->GetNextVehicle();
    SetCabWindowMaker([this](CTrain&, LayoutView*) { return std::make_unique<RecordingCab>(log_); });
    wagon->OpenCab(nullptr);
    ASSERT_TRUE(loco->HasCabDialog());
    EXPECT_EQ(wagon->GetCabDialog(), loco->GetCabDialog());

    wagon->CloseCabDialog();

    EXPECT_FALSE(loco->HasCabDialog());
    EXPECT_TRUE(log_.closed);
}

// The program's driver, changing a railcar up from its first gear to its
// second, hands the train to a driver in the cab, who puts the lever in
// third. Once the cab closes, the program's driver takes the lever from
// there, where the engine runs in its band, and does not go on with the
// change it had begun before.
TEST_F(TrainCabTest, AGearChangeBegunBeforeTheCabIsForgottenAfterIt)
{
    folder_.Write("Stock/railcar.stk",
                  "name Railcar\nmetric\nlength 2000\nwheelbase 1400\nweight 30 tonnes\npower 150 kw\n"
                  "max 60 mph\n<physics>\nDieselMechanical\nNumGears 4 gearratios 0 3 2 1\nRPMMAX 2000\n"
                  "ChangeUp 1800\nChangeDn 1000\nChangeDwell 0.5\nIdleRPM 600\n</physics>\nloco\ncab\n");
    StockIndex.Rebuild();
    const auto line = StraightLine(3, 1000.0f);
    train_ = Train({"Railcar"}, line[0], line[1], 40.0f);
    train_->SetMaxSpeed(25.0f);
    train_->SetRunning();
    train_->SetSpeed(12.0f);
    train_->SetParam(VehicleParam::Reservoir, 100.0f);
    train_->SetParam(VehicleParam::BrakePipe, 105.0f);
    train_->SetControl(CabControl::Power, 60);
    train_->SetControl(CabControl::GearLever, 33);
    // Over the band in first: second is the gear for the speed.
    train_->SetParam(VehicleParam::Revolutions, 108.0f);
    Tick();
    ASSERT_EQ(train_->GetControl(CabControl::GearLever), 43) << "the change up has begun";

    train_->OpenCab(nullptr);
    train_->SetCabLever(CabControl::GearLever, 100);
    Tick();
    train_->CloseCabDialog();
    train_->SetParam(VehicleParam::Revolutions, 70.0f);
    Tick();

    EXPECT_EQ(train_->GetControl(CabControl::GearLever), 100);
}

} // namespace
