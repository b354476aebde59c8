#include "tests/support/RecordingView.h"
#include "tests/trains/TrainTrackFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace
{

// Tank engines 10 m long with a chimney 8 m from the rear and 4 m up:
// "Tank" has 1.5 m drivers and two cylinders (a beat every 1.178 m, slipping
// wheels turn 2.14 m a tick); "Dummy" has no drivers and so no beat.
class SmokeEmissionTest : public TrainTrackFixture
{
protected:
    SmokeEmissionTest()
    {
        folder_.Write("Stock/tank.stk", "name Tank\nmetric\nlength 1000\nwheelbase 600\nweight 50 tonnes\n"
                                        "power 500 kw\nloco\n<steam>\nDriverDia 150\nNumCylinder 2\n"
                                        "chimney 0 800 400\n</steam>\n");
        folder_.Write("Stock/dummy.stk", "name Dummy\nmetric\nlength 1000\nwheelbase 600\nweight 50 tonnes\n"
                                         "loco\n<steam>\nNumCylinder 2\nchimney 0 800 400\n</steam>\n");
        // The fixture's index was written without them.
        StockIndex.Rebuild();
    }

    RecordingView view_;
};

TEST_F(SmokeEmissionTest, PuffsFollowPowerBeatsAndSlip)
{
    struct Case
    {
        const char* what;
        const char* stock;
        int power;
        bool slipping;
        float distance;
        std::size_t puffs;
        float rise;
    };
    const std::vector<Case> cases = {
        {"shut off", "Tank", 0, false, 10.0f, 0, 0.0f},
        {"two beats", "Tank", 50, false, 2.5f, 2, 4.5f},
        {"less than a beat", "Tank", 50, false, 1.0f, 0, 0.0f},
        {"slipping", "Tank", 50, true, 0.0f, 1, 10.0f},
        {"no beat", "Dummy", 50, false, 10.0f, 0, 0.0f},
        {"a long tick", "Tank", 100, false, 1000.0f, 50, 7.0f},
    };
    const auto line = StraightLine(3, 100.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        view_.GetSmokePuffList()->Clear();
        CTrain* train = Train({c.stock}, line[0], line[1], 50.0f);
        train->SetParam(VehicleParam::SlipRatio, c.slipping ? 2.0f : 0.0f);
        // Shut off, the engine only notes where its chimney is.
        train->EmitSmoke(&view_, 5.0f, 0.1f);
        ASSERT_TRUE(view_.GetSmokePuffList()->Items().empty());
        train->SetControl(CabControl::Power, static_cast<std::uint8_t>(c.power));
        train->EmitSmoke(&view_, c.distance, 0.1f);

        const auto& puffs = view_.GetSmokePuffList()->Items();
        ASSERT_EQ(puffs.size(), c.puffs);
        for (const auto& puff : puffs)
        {
            EXPECT_FLOAT_EQ(puff->riseSpeed, c.rise);
            EXPECT_FLOAT_EQ(puff->scale, static_cast<float>(c.power) / 100.0f);
            // Facing north, the chimney stands 3 m ahead of the centre.
            EXPECT_NEAR(puff->y, line[0]->GetY() + 53.0f, 0.01f);
            EXPECT_GE(puff->z, 4.0f);
        }
    }
}

// Out of sight, or while the layout runs ahead, an engine makes no puffs;
// when it makes them again they start at its chimney.
TEST_F(SmokeEmissionTest, AnEngineComingBackIntoSightPuffsAtItsChimneyOnly)
{
    for (const bool ahead : {false, true})
    {
        SCOPED_TRACE(ahead ? "running ahead" : "out of sight");
        const auto line = StraightLine(5, 100.0f);
        CTrain* train = Train({"Tank"}, line[0], line[1], 50.0f);
        train->SetControl(CabControl::Power, 50);
        // It runs 100 m unseen, and then has two beats to puff.
        view_.GetSmokePuffList()->Clear();
        view_.SetFastForwarding(ahead);
        const float lineX = line[0]->GetX();
        const float unseenX = ahead ? lineX : lineX + 10000.0f;
        view_.SetCameraEye({unseenX, 0.0f, Base});
        train->SetSpeed(10.0f);
        train->MoveVehicles(nullptr, 10.0f, -1.0f, nullptr);
        train->PlaceVehicles(nullptr, 10.0f, false);
        train->EmitSmoke(&view_, 100.0f, 10.0f);
        ASSERT_TRUE(view_.GetSmokePuffList()->Items().empty());
        view_.SetFastForwarding(false);
        view_.SetCameraEye({lineX, 0.0f, Base});
        train->EmitSmoke(&view_, 2.5f, 0.1f);

        float x = 0, y = 0;
        train->GetMidPoint(x, y);
        const auto& puffs = view_.GetSmokePuffList()->Items();
        ASSERT_EQ(puffs.size(), 2u);
        for (const auto& puff : puffs)
            EXPECT_NEAR(puff->y, y + 3.0f, 0.01f);
    }
}

} // namespace
