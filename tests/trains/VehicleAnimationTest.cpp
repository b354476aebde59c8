#include "tests/trains/TrainTrackFixture.h"

#include "tests/support/RecordingSoundSlots.h"
#include "tests/support/RecordingView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

// The vehicle turns at this rate (radians a second) about its centre.
constexpr float TurnRate = 0.1f;

// Bogies 10 m apart about the origin, the vehicle heading `heading`.
void Lay(CTrain& vehicle, float heading)
{
    const float x = 5.0f * std::sin(heading);
    const float y = 5.0f * std::cos(heading);
    vehicle.SetBogiePoint(0, x, y, 0.0f);
    vehicle.SetBogiePoint(1, -x, -y, 0.0f);
}

// One tick of a halted vehicle turning on the spot, ending `t` seconds in.
void Animate(CTrain& vehicle, float t, float dt)
{
    constexpr int Halted = 20;
    vehicle.UpdatePantographs(nullptr, dt, Halted);
    vehicle.UpdateDoors(nullptr, dt, Halted);
    Lay(vehicle, TurnRate * t);
    vehicle.UpdateBodyLean(dt);
}

} // namespace

// Running ahead, a vehicle left a second in one tick moves its pantographs,
// doors, lean and parameter 3 as far as the view's ticks of that second do.
TEST(VehicleAnimationTest, ALongTickAnimatesAsFarAsTheViewsTicks)
{
    struct Case
    {
        const char* what;
        float seconds;
        void (*start)(CTrain&);
        float (*read)(CTrain&);
        // NaN where only the two must agree, on a value that is not 0.
        float expected;
        float tolerance;
    };
    const Case cases[] = {
        {"a pantograph rising, two a view tick", 1.0f, [](CTrain& v) { v.GetModelState().level1 = 0; },
         [](CTrain& v) { return static_cast<float>(v.GetModelState().level1); }, 80.0f, 0.0f},
        {"a pantograph lowered, one a view tick", 1.0f, [](CTrain& v) { v.SetPantographs(0, 0.0f, 0); },
         [](CTrain& v) { return static_cast<float>(v.GetModelState().level2); }, 60.0f, 0.0f},
        {"a pantograph rising after its delay", 1.0f,
         [](CTrain& v)
         {
             v.GetModelState().level1 = 0;
             v.SetPantographs(1, 0.5f, 0);
         },
         [](CTrain& v) { return static_cast<float>(v.GetModelState().level1); }, 40.0f, 2.0f},
        {"parameter 3 running down", 1.0f, [](CTrain& v) { v.SetParam(VehicleParam::Decaying, 3.0f); },
         [](CTrain& v) { return v.GetParam(VehicleParam::Decaying); }, 3.0f - 1.0f / 3.0f, 1e-3f},
        {"parameter 3 run out, never below 0", 10.0f,
         [](CTrain& v) { v.SetParam(VehicleParam::Decaying, std::numbers::pi_v<float>); },
         [](CTrain& v) { return v.GetParam(VehicleParam::Decaying); }, 0.0f, 0.0f},
        {"a door opening after its delay", 1.0f, [](CTrain& v) { v.SetDoors(1, 0, 0.5f); },
         [](CTrain& v) { return v.GetDoorPosition(); }, 12.5f, 0.7f},
        {"the body leaning into the turn", 1.0f, [](CTrain&) {},
         [](CTrain& v) { return v.GetModelState().tiltAngle; }, std::nanf(""), 0.0f},
        {"the body swaying on in the turn", 5.0f, [](CTrain&) {},
         [](CTrain& v) { return v.GetModelState().angle3; }, std::nanf(""), 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CTrain watched;
        CTrain ahead;
        for (CTrain* vehicle : {&watched, &ahead})
        {
            Lay(*vehicle, 0.0f);
            vehicle->UpdateBodyLean(ViewTickSeconds);
            c.start(*vehicle);
        }
        const int ticks = static_cast<int>(std::lround(c.seconds / ViewTickSeconds));
        for (int tick = 1; tick <= ticks; ++tick)
            Animate(watched, static_cast<float>(tick) * ViewTickSeconds, ViewTickSeconds);
        Animate(ahead, c.seconds, c.seconds);

        const float expected = std::isnan(c.expected) ? c.read(watched) : c.expected;
        if (std::isnan(c.expected))
        {
            EXPECT_NE(expected, 0.0f);
        }
        EXPECT_NEAR(c.read(watched), expected, c.tolerance);
        EXPECT_NEAR(c.read(ahead), expected, c.tolerance + 1e-3f * std::fabs(expected));
    }
}

namespace
{

// Two coaches whose stock names door sounds, within earshot of a view that
// plays into recording slots.
class VehicleDoorSoundTest : public TrainTrackFixture
{
protected:
    VehicleDoorSoundTest()
    {
        folder_.Write("Stock/coach.stk", "name Coach\nmetric\nlength 2000\nwheelbase 1400\n<sound>\n"
                                         "<doorsopen>slide</doorsopen>\n<doorsclose>slam</doorsclose>\n"
                                         "</sound>\n");
        StockIndex.Rebuild();
        const auto line = StraightLine(3, 100.0f);
        train_ = Train({"Coach", "Coach"}, line[0], line[1], 50.0f);
        view_.SetSoundSlots(&sounds_);
        view_.SetCameraEye({Base, 2.0f, Base + 50.0f});
        Document().AddView(&view_);
    }
    ~VehicleDoorSoundTest() override { Document().RemoveView(&view_); }

    // The doors' ticks for `seconds` at the view's tick, the train in that
    // state.
    void RunDoors(float seconds, int stateCode)
    {
        for (auto tick = std::lround(seconds / ViewTickSeconds); tick > 0; --tick)
            train_->UpdateDoors(nullptr, ViewTickSeconds, stateCode);
    }

    CTrain* train_ = nullptr;
    RecordingSoundSlots sounds_;
    RecordingView view_;
};

} // namespace

TEST_F(VehicleDoorSoundTest, EachVehiclesDoorsSoundAsTheyStartToOpenAndAsTheyStartToClose)
{
    ASSERT_NE(train_->GetLibraryEntry(), nullptr);
    constexpr int AtAStop = 20;
    constexpr int LeavingTheStop = 5;
    train_->SetDoors(1, 0, 0.0f);
    RunDoors(5.0f, AtAStop);
    EXPECT_EQ(train_->GetNextVehicle()->GetDoorPosition(), 100.0f);
    EXPECT_EQ(sounds_.PlayCount("slide.wav"), 2);
    EXPECT_EQ(sounds_.PlayCount("slam.wav"), 0);

    RunDoors(5.0f, LeavingTheStop);
    EXPECT_EQ(train_->GetNextVehicle()->GetDoorPosition(), 0.0f);
    EXPECT_EQ(sounds_.PlayCount("slide.wav"), 2);
    EXPECT_EQ(sounds_.PlayCount("slam.wav"), 2);
    ASSERT_NE(sounds_.At(train_->GetSoundSlot(12)), nullptr);
    EXPECT_TRUE(sounds_.At(train_->GetSoundSlot(12))->path.ends_with("slam.wav"));

    // Running ahead the doors move unheard.
    view_.SetFastForwarding(true);
    sounds_.ClearPlayed();
    train_->SetDoors(0, 1, 0.0f);
    for (int second = 0; second < 5; ++second)
        train_->UpdateDoors(nullptr, 1.0f, AtAStop);
    EXPECT_EQ(train_->GetDoorPosition(), 100.0f);
    train_->UpdateDoors(nullptr, 1.0f, LeavingTheStop);
    EXPECT_NEAR(train_->GetDoorPosition(), 100.0f - 39 * 0.625f, 1e-3f)
        << "closing from the second view tick";
    EXPECT_TRUE(sounds_.GetPlayed().empty());
}
