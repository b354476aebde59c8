#include "render/ModelPreview.h"

#include "library/LibraryIndex.h"
#include "library/SignalList.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CachedModel.h"
#include "render/Device.h"
#include "tests/library/LibraryFixture.h"
#include "library/ModelState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// A flat model of one coloured quad, `metres` long.
std::string Model(const std::string& name, int metres)
{
    const int length = metres * 100;
    return "name " + name + "\nmetric\nlength " + std::to_string(length) + "\nfill -100 0 0 100 0 0 100 " +
           std::to_string(length) + " 0 -100 " + std::to_string(length) + " 0 200,0,0\n";
}

// Models of 20, 10 and 15 m and a unit of them, drawn on a recording
// device.
class ModelPreviewTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        platform::ProgramSettingsStore() = platform::SettingsStore();
        folder_.Write("Stock/Set/loco.stk", Model("Loco", 20));
        folder_.Write("Stock/Set/coach.stk", Model("Coach", 10));
        folder_.Write("Stock/Set/van.stk", Model("Van", 15));
        folder_.Write("Stock/Set/unit.stk", "name Unit\nunit Loco + !Coach & Ghost & Van\n");
        StockIndex.Load();
        ASSERT_EQ(directX.Create(factory, &window), 0);
    }

    platform::gfx::RecordingDevice& Device()
    {
        return static_cast<platform::gfx::RecordingDevice&>(*directX.GetDevice());
    }

    // Where each draw put its model, and whether it faced along the angle.
    struct Placed
    {
        double x, z;
        bool facingAlong;
    };
    std::vector<Placed> Draws(float angle) const
    {
        std::vector<Placed> placed;
        for (const auto& draw : const_cast<ModelPreviewTest*>(this)->Device().draws)
        {
            const auto& m = draw.world;
            // The model's own y axis (along it) as the world shows it.
            const double alongX = m[2][0], alongZ = m[2][2];
            placed.push_back({m[3][0], m[3][2], alongX * std::sin(angle) + alongZ * std::cos(angle) > 0});
        }
        return placed;
    }

    platform::gfx::RecordingSurface window{640, 480};
    platform::gfx::RecordingDeviceFactory factory;
    xDirectX directX;
    cModelState state;
};

TEST_F(ModelPreviewTest, ACompositionLaysItsKnownVehiclesInARowTheMarkedOneTurned)
{
    for (const float angle : {0.0f, 0.5f})
    {
        Device().draws.clear();
        DrawStockPreview(directX, *StockIndex.FindModel("Unit"), angle, state);
        const std::vector<Placed> placed = Draws(angle);
        ASSERT_EQ(placed.size(), 3u) << "the unknown name draws nothing";
        // From -10: the 20 m loco's centre at 0, the 10 m coach's at 15, the
        // 15 m van's at 27.5; the unknown name takes no room.
        const double centres[] = {0.0, 15.0, 27.5};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(placed[i].x, std::sin(angle) * centres[i], 1e-3) << i;
            EXPECT_NEAR(placed[i].z, std::cos(angle) * centres[i], 1e-3) << i;
        }
        EXPECT_EQ(placed[0].facingAlong, placed[2].facingAlong);
        EXPECT_NE(placed[0].facingAlong, placed[1].facingAlong) << "the coach marked with ! is turned round";
    }
}

TEST_F(ModelPreviewTest, ASingleModelTurnsAtTheOriginUnderTheStockCamera)
{
    DrawStockPreview(directX, *StockIndex.FindModel("Coach"), 1.0f, state);
    ASSERT_EQ(Device().draws.size(), 1u);
    EXPECT_NEAR(Device().draws[0].world[3][0], 0.0, 1e-6);
    EXPECT_NEAR(Device().draws[0].world[3][2], 0.0, 1e-6);
    EXPECT_NEAR(Device().draws[0].world[0][0], std::cos(1.0), 1e-5);
    double x = 0, y = 0, z = 0;
    directX.GetCameraPosition(x, y, z);
    EXPECT_DOUBLE_EQ(y, 8.0);
    EXPECT_DOUBLE_EQ(z, -20.0);
}

// A raised pantograph reaches up to the wire a new layout is laid with,
// 4.5 m over the rail: here 1 m above the base of an arm 2 m long.
TEST_F(ModelPreviewTest, ARaisedPantographReachesTheWireOfANewLayout)
{
    const std::string fill = "fill 0 -50 0 0 50 0 0 50 100 0 -50 100 0 0 200\n";
    folder_.Write("Stock/Set/electric.stk",
                  "name Electric\nmetric\nlength 2000\n" + fill + "pantograph 0 2000 350 PanBase\n");
    folder_.Write("Stock/Set/panbase.stk", "name PanBase\nmetric\n" + fill + "panarm 0 0 0 200 PanArm\n");
    folder_.Write("Stock/Set/panarm.stk", "name PanArm\nmetric\n" + fill);
    StockIndex.Rebuild();
    cLibraryEntry& electric = *StockIndex.FindModel("Electric");
    DrawStockPreview(directX, electric, 0.0f, state);
    xCachedModelMaker maker(directX);
    auto* model = dynamic_cast<xCachedModel*>(electric.GetObject(maker));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->FindSubObject("panarm"), nullptr);
    EXPECT_NEAR(model->FindSubObject("panarm")->GetRotation(0), -std::asin(1.0 / 2.0), 1e-4);
}

TEST_F(ModelPreviewTest, ASignalTypeStandsUprightAtTheOrigin)
{
    folder_.Write("signals/home.sig", "name Home\nmetric\nfill -10 0 0 10 0 0 10 0 300 -10 0 300 0,0,0\n");
    SignalTypeList.Load();
    const cSignalType* home = SignalTypeList.FindByName("Home");
    ASSERT_NE(home, nullptr);
    DrawSignalPreview(directX, *home);
    ASSERT_EQ(Device().draws.size(), 1u);
    EXPECT_NEAR(Device().draws[0].world[3][0], 0.0, 1e-6);
    EXPECT_NEAR(Device().draws[0].world[0][0], 1.0, 1e-6);
    double x = 0, y = 0, z = 0;
    directX.GetCameraTarget(x, y, z);
    EXPECT_DOUBLE_EQ(y, 2.0);
}

} // namespace
