#include "render/TrainDrawing.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "common/TextureRegistry.h"
#include "features/Stop.h"
#include "library/LibraryEntry.h"
#include "library/LibraryIndex.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "render/CachedModel.h"
#include "render/TextureCache.h"
#include "tests/library/LibraryFixture.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/render/RecordingDirectX.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

TEST(TrainDrawingTest, MinutesToTheStartCountAcrossMidnight)
{
    struct Case
    {
        int startHour, startMinute, clockHour, clockMinute, minutes;
    } const cases[] = {
        {0, 10, 23, 50, 20},
        {12, 0, 11, 29, 31},
        {12, 0, 11, 30, 30},
        {12, 45, 12, 5, 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinutesToStart(c.startHour, c.startMinute, c.clockHour, c.clockMinute), c.minutes)
            << c.startHour << ":" << c.startMinute << " at " << c.clockHour << ":" << c.clockMinute;
}

// A head of 20 m heading north at night, with a coach behind it.
class HeadlightTest : public RecordingDirectX
{
protected:
    void SetUp() override
    {
        RecordingDirectX::SetUp();
        head_.SetEndPoint(0, 100.0f, 110.0f);
        head_.SetEndPoint(1, 100.0f, 90.0f);
        head_.SetNextVehicle(coach_);
        coach_->SetPrevVehicle(&head_);
        head_.SetRunning();
        document_->SetClock(2, 0, false);
    }

    int Update(CTrain& vehicle)
    {
        UpdateHeadlight(*directX, vehicle, document_.get(), {0.0f, 0.0f, 0.0f}, false, false);
        return vehicle.GetDrawState().headlight;
    }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    CTrain head_;
    CTrain* coach_ = new CTrain;
};

TEST_F(HeadlightTest, ARunningHeadLightsTheWayAndTheVehiclesBehindNever)
{
    EXPECT_EQ(Update(head_), 0) << "a train that cannot run makes no light";
    head_.SetMaxSpeed(25.0f);
    EXPECT_NE(Update(head_), 0);
    EXPECT_EQ(Update(*coach_), 0);

    // In bright daylight in the open the light goes.
    document_->SetClock(12, 0, false);
    EXPECT_EQ(Update(head_), 0);
}

TEST_F(HeadlightTest, AHeadWaitingMoreThanHalfAnHourToDepartHasNoLight)
{
    head_.SetMaxSpeed(25.0f);
    head_.SetStartTime(2, 31);
    head_.SetStateCode(CTrain::StateWaiting);
    ASSERT_TRUE(head_.IsWaitingForDeparture());
    EXPECT_EQ(Update(head_), 0);
    head_.SetStartTime(2, 30);
    EXPECT_NE(Update(head_), 0);
}

// Open track from A to B, a tunnel from B to C, due north; a 20 m car on
// the open link.
class VehicleLightingTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        folder_.Write("Stock/car.stk", "name Car\nmetric\nlength 2000\n");
        StockIndex.Load();
        a_ = Node(1000.0f, 1000.0f);
        b_ = Node(1000.0f, 1100.0f);
        c_ = Node(1000.0f, 1200.0f);
        TrackLayingSettings open, tunnel;
        open.lit = 10;
        tunnel.dark = 80;
        tunnel.lit = 20;
        open_ = new cLink(document_.get(), open, a_, b_);
        new cLink(document_.get(), tunnel, b_, c_);
        car_ = document_->AddTrain(std::make_unique<CTrain>(document_.get(), "Car", 1000.0f, 1000.0f, 25.0f));
        car_->SetOccupiedLink(open_);
    }

    cNode* Node(float x, float y)
    {
        auto* node = new cNode(document_.get(), x, y);
        node->SetHeading(0.0);
        document_->GetCell(x, y, true)->AddNode(node);
        return node;
    }

    void PlaceAlong(float distance)
    {
        for (int end = 0; end < 2; ++end)
            for (int slot = 0; slot < 4; ++slot)
                if (a_->GetLink(end, slot) == open_)
                    car_->SetStartPlacement(a_->GetX(), a_->GetY(), end, slot, distance);
    }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    cNode* a_ = nullptr;
    cNode* b_ = nullptr;
    cNode* c_ = nullptr;
    cLink* open_ = nullptr;
    CTrain* car_ = nullptr;
};

TEST_F(VehicleLightingTest, ACarInTheTunnelMouthIsLitInTwoHalvesSplitAtTheMouth)
{
    ASSERT_FLOAT_EQ(car_->GetVehicleLength(), 20.0f);
    PlaceAlong(50.0f);
    VehicleLighting lighting = GetVehicleLighting(*car_, document_.get());
    EXPECT_TRUE(lighting.IsEven());
    EXPECT_EQ(lighting.lit[0], 10);

    PlaceAlong(95.0f);
    lighting = GetVehicleLighting(*car_, document_.get());
    ASSERT_FALSE(lighting.IsEven());
    EXPECT_EQ(lighting.darkness, (std::array<std::uint8_t, 2>{0, 80}));
    EXPECT_EQ(lighting.lit, (std::array<std::uint8_t, 2>{10, 20}));
    EXPECT_EQ(lighting.boundaryX, 1000.0f);
    EXPECT_EQ(lighting.boundaryY, 1100.0f);
}

// The program's view on a recording device, with a library of its own, its
// camera 30 m east of (1000, 2000) looking west.
class TrainDrawingViewTest : public HeadlessTrackView
{
protected:
    static constexpr float X = 1000.0f, Y = 2000.0f;

    TrainDrawingViewTest()
    {
        view.SetCamera(X + 30.0f, 2.0f, Y, -100.0f, 0.0f, 0.0f);
        view.GetDevice()->UpdateProjection();
    }
    ~TrainDrawingViewTest() override
    {
        // The vehicles go before the models they were made from.
        document.OnNewDocument();
        UnloadLibrary();
    }

    CTrain* Vehicle(const std::string& text)
    {
        CTrain* vehicle = document.AddTrain(std::make_unique<CTrain>(&document, text, 0.0f, 0.0f, 0.0f));
        EXPECT_NE(vehicle->GetLibraryEntry(), nullptr) << text;
        return vehicle;
    }

    // Level, centred on (x, y), its front end `length` / 2 to the north.
    static void PlaceNorthbound(CTrain& vehicle, float x, float y, float length)
    {
        vehicle.SetCentre(x, y, 0.0f);
        vehicle.SetEndPoint(0, x, y + length / 2);
        vehicle.SetEndPoint(1, x, y - length / 2);
        vehicle.SetBogiePoint(0, x, y + length / 4, 0.0f);
        vehicle.SetBogiePoint(1, x, y - length / 4, 0.0f);
    }

    xTextureCache& Cache() { return view.GetDevice()->GetTextureCache(); }

    TemporaryFolder folder_;
    ScopedEnvironment home_{"VIREON_HOME", folder_.Path().string()};
};

// A plate on the vehicle's own model shows the vehicle's values, not the
// words of the model's template.
TEST_F(TrainDrawingViewTest, AVehiclesPlateShowsItsNumber)
{
    folder_.Write("Stock/plated.stk",
                  "name Plated\nmetric\nlength 1000\n"
                  "fill -100 500 100 100 500 100 100 500 300 -100 500 300 9 9 9 <number 1 2 64.2>\n");
    StockIndex.Load();
    CTrain* vehicle = Vehicle("Plated");
    vehicle->SetNumber("4472");
    PlaceNorthbound(*vehicle, X, Y, 10.0f);
    Device().draws.clear();
    DrawTrains(view, document);

    const int plate = vehicle->GetLabelTexture();
    ASSERT_GE(plate, 0) << "the plate has a texture";
    EXPECT_NE(Cache().GetName(plate).find("4472"), std::string::npos) << Cache().GetName(plate);
    EXPECT_EQ(Cache().GetName(plate).find("number"), std::string::npos) << Cache().GetName(plate);
    ASSERT_FALSE(Device().draws.empty());
    EXPECT_EQ(Device().draws.front().texture0, Cache().GetTexture(plate)) << "the plate is drawn with it";
}

// Each articulated part is drawn as a vehicle of its own where it stands,
// turned when the vehicle or its mounting turns it (not both), half its
// length along its heading, in the vehicle's state; it is shown while only it
// is in the picture.
TEST_F(TrainDrawingViewTest, AnArticulatedVehicleDrawsEachPartWhereItStands)
{
    folder_.Write("Stock/twin.stk", "name Twin\nmetric\nlength 2000\nsubunit -500 Box\nsubunit 500 !Box\n");
    folder_.Write("Stock/box.stk", "name Box\nmetric\nlength 800\n"
                                   "fill -100 -400 100 100 -400 100 100 400 100 -100 400 100 200 0 0\n");
    StockIndex.Load();
    CTrain* twin = Vehicle("Twin");
    ASSERT_EQ(twin->GetComponents().size(), 2u);
    const bool firstTurned = twin->GetComponents()[0].reversed;
    ASSERT_NE(twin->GetComponents()[1].reversed, firstTurned);
    CTrain& plain = *twin->GetComponents()[firstTurned ? 1 : 0].vehicle;
    CTrain& turned = *twin->GetComponents()[firstTurned ? 0 : 1].vehicle;
    // The twin's own middle is behind the camera; its parts stand in the
    // picture, north and south of (X, Y).
    PlaceNorthbound(*twin, X + 60.0f, Y, 20.0f);
    PlaceNorthbound(plain, X, Y + 5.0f, 8.0f);
    PlaceNorthbound(turned, X, Y - 5.0f, 8.0f);
    // Doors open on the vehicle's first side only.
    twin->GetModelState().doorSide1 = 1;
    twin->GetModelState().doorSide2 = 0;
    plain.GetModelState().doorSide1 = 0;
    const std::uint16_t skin = TheTextureRegistry().Register("twin livery.bmp", std::string());
    twin->GetLibraryEntry()->skinTexture = -static_cast<int>(skin);

    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "the vehicle reversed" : "the vehicle as built");
        twin->SetVehicleReversed(reversed);
        Device().draws.clear();
        DrawTrains(view, document);
        EXPECT_EQ(plain.IsVehicleReversed(), reversed);
        EXPECT_EQ(turned.IsVehicleReversed(), !reversed);
        // Half of 8 m along the part's heading: north, or south when turned.
        std::vector<float> drawnAt;
        for (const platform::gfx::RecordingDevice::Draw& draw : Device().draws)
        {
            EXPECT_FLOAT_EQ(draw.world[3][0], -30.0f);
            drawnAt.push_back(draw.world[3][2]);
        }
        std::ranges::sort(drawnAt);
        const float plainShift = reversed ? -4.0f : 4.0f;
        ASSERT_EQ(drawnAt.size(), 2u);
        EXPECT_FLOAT_EQ(drawnAt[0], std::min(-5.0f - plainShift, 5.0f + plainShift));
        EXPECT_FLOAT_EQ(drawnAt[1], std::max(-5.0f - plainShift, 5.0f + plainShift));

        // Each part goes back to its own state, knowing what carries it.
        EXPECT_EQ(plain.GetModelState().doorSide1, 0);
        EXPECT_EQ(plain.GetModelState().ownerLink, reinterpret_cast<std::intptr_t>(twin));
        EXPECT_EQ(twin->GetModelState().doorSide1, 1);
        EXPECT_EQ(twin->GetModelState().doorSide2, 0);
    }
    // The parts take the vehicle's livery, unless their model has its own.
    EXPECT_EQ(plain.GetLibraryEntry()->skinTexture, static_cast<int>(skin));
    plain.GetLibraryEntry()->skinTexture = -3;
    DrawTrains(view, document);
    EXPECT_EQ(plain.GetLibraryEntry()->skinTexture, -3);
}

// The program's own ticks run a coach into a stop that opens its left doors:
// as it stands there, each of its door parts is drawn opening, then, as the
// coach is about to leave, closing, and every tick that moves them asks for
// a new frame. The door on the right stays shut throughout.
TEST_F(TrainDrawingViewTest, ACoachAtAStopIsDrawnWithItsDoorsOpeningThenClosing)
{
    // The parts tell themselves apart by their triangles: the body has 2,
    // the left sliding door 4, the left hinged door 6, the right door 8.
    folder_.Write("Stock/coach.stk", "name Coach\nmetric\nlength 2000\nwheelbase 1400\nweight 40 tonnes\n"
                                     "power 500 kw\nte 100\nbrakerate 2\nmax 30 mph\n"
                                     "fill -100 -1000 100 100 -1000 100 100 1000 100 -100 1000 100 200 0 0\n"
                                     "door 150 1000 100 20 100 left Slider\n"
                                     "doorh 150 1400 100 90 left Leaf\n"
                                     "door -150 1000 100 20 100 right Shut\n");
    const auto panel = [](int quads)
    {
        std::string text;
        for (int i = 0; i < quads; ++i)
            text += platform::Format("fill 0 -50 %d 0 50 %d 0 50 %d 0 -50 %d 0 0 200\n", i, i, i + 1, i + 1);
        return text;
    };
    folder_.Write("Stock/slider.stk", "name Slider\nmetric\n" + panel(2));
    folder_.Write("Stock/leaf.stk", "name Leaf\nmetric\n" + panel(3));
    folder_.Write("Stock/shut.stk", "name Shut\nmetric\n" + panel(4));
    StockIndex.Load();
    // A halt number that lets the hinged door swing.
    platform::ProgramRandom().Seed(1);

    // Track due north through (X, Y), where the stop stands.
    std::vector<cNode*> nodes;
    for (const float y : {Y - 200.0f, Y, Y + 200.0f})
    {
        auto* node = new cNode(&document, X, y);
        node->SetHeading(0.0);
        document.GetCell(X, y, true)->AddNode(node);
        if (!nodes.empty())
            new cLink(&document, TrackLayingSettings{}, nodes.back(), node);
        nodes.push_back(node);
    }
    CTrain* coach = document.AddTrain(std::make_unique<CTrain>(&document, "Coach", X, Y - 200.0f, 0.0f));
    ASSERT_TRUE(coach->PutOnTrack(X, Y, 192.0f));
    auto* stop = new cStop(&document, X, Y);
    stop->SetDwell(20);
    // For trains going north.
    int side = 0, slot = 0;
    coach->GetNodeSlots(side, slot);
    stop->SetUpDn(side);
    nodes[1]->AddFeature(stop);
    coach->SetMaxSpeed(10.0f);
    coach->SetSpeed(2.0f);
    coach->SetRunning();
    view.StartSimulation();

    // What one tick draws, each door against the body: how far the two
    // sliding doors stand from where they stood on the way in, and the angle
    // the hinged door makes with the body; and whether the tick asked for a
    // new frame.
    struct Drawn
    {
        float slide = 0.0f;
        float right = 0.0f;
        float swing = 0.0f;
        bool invalidated = false;
    };
    using Offset = std::array<float, 3>;
    std::optional<std::array<Offset, 2>> shut;
    const auto tick = [&]() -> std::optional<Drawn>
    {
        const int invalidates = window.invalidates;
        TickAfter(25);
        Drawn drawn;
        drawn.invalidated = window.invalidates > invalidates;
        Device().draws.clear();
        DrawTrains(view, document);
        std::array<const platform::gfx::RecordingDevice::Draw*, 9> parts{};
        for (const auto& draw : Device().draws)
            if (draw.primitiveCount < static_cast<int>(parts.size()))
                parts[draw.primitiveCount] = &draw;
        if (parts[2] == nullptr || parts[4] == nullptr || parts[6] == nullptr || parts[8] == nullptr)
            return std::nullopt;
        const auto& body = parts[2]->world;
        const auto offset = [&body](const auto& world)
        { return Offset{world[3][0] - body[3][0], world[3][1] - body[3][1], world[3][2] - body[3][2]}; };
        const std::array<Offset, 2> offsets{offset(parts[4]->world), offset(parts[8]->world)};
        if (!shut)
            shut = offsets;
        const auto away = [](const Offset& a, const Offset& b)
        { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); };
        drawn.slide = away(offsets[0], (*shut)[0]);
        drawn.right = away(offsets[1], (*shut)[1]);
        const auto& leaf = parts[6]->world;
        const float dot = leaf[0][0] * body[0][0] + leaf[0][1] * body[0][1] + leaf[0][2] * body[0][2];
        drawn.swing = std::acos(std::clamp(dot, -1.0f, 1.0f));
        return drawn;
    };
    const float open = std::hypot(0.2f, 1.0f);
    constexpr float Tolerance = 1e-3f;
    constexpr int Ticks = 4000;

    int ticks = 0;
    for (; ticks < Ticks && coach->GetStateCode() == CTrain::StateRunning; ++ticks)
    {
        const std::optional<Drawn> drawn = tick();
        ASSERT_TRUE(drawn) << "the coach and its doors are drawn";
        ASSERT_NEAR(drawn->slide, 0.0f, Tolerance) << "shut on the way in";
        ASSERT_NEAR(drawn->swing, 0.0f, Tolerance);
    }
    ASSERT_NE(coach->GetStateCode(), CTrain::StateRunning) << "halted at the stop";
    ASSERT_NE(coach->GetRandomNumber() & 3, 0) << "the seed no longer gives a halt number that swings doors";

    // Opening, a little wider at each tick, until wide open.
    Drawn last;
    for (; ticks < Ticks && coach->GetStateCode() != CTrain::StateRunning && !(last.slide > open - Tolerance);
         ++ticks)
    {
        const std::optional<Drawn> drawn = tick();
        ASSERT_TRUE(drawn);
        ASSERT_GE(drawn->slide, last.slide - Tolerance);
        if (drawn->slide > last.slide + Tolerance)
        {
            EXPECT_TRUE(drawn->invalidated) << "a standing coach whose doors moved is drawn again";
        }
        EXPECT_NEAR(drawn->right, 0.0f, Tolerance) << "the right side stays shut";
        last = *drawn;
    }
    ASSERT_NEAR(last.slide, open, Tolerance) << "drawn wide open at the stop";
    EXPECT_NEAR(last.swing, std::numbers::pi_v<float> / 2, Tolerance);

    // Closing as it is about to leave, seen part way shut.
    bool partWay = false;
    for (; ticks < Ticks && last.slide > Tolerance; ++ticks)
    {
        const std::optional<Drawn> drawn = tick();
        ASSERT_TRUE(drawn);
        ASSERT_LE(drawn->slide, last.slide + Tolerance);
        partWay = partWay || (drawn->slide > Tolerance && drawn->slide < open - Tolerance);
        if (drawn->slide < last.slide - Tolerance)
        {
            EXPECT_TRUE(drawn->invalidated);
        }
        EXPECT_NEAR(drawn->right, 0.0f, Tolerance);
        last = *drawn;
    }
    EXPECT_TRUE(partWay) << "drawn closing, not snapped shut";
    EXPECT_NEAR(last.slide, 0.0f, Tolerance);
    EXPECT_NEAR(last.swing, 0.0f, Tolerance);
}

// A raised pantograph reaches up to the contact wire over its own end of the
// vehicle, whichever way round the vehicle runs; here the wire climbs from
// 4.5 m over one node to 6.5 m over the next.
TEST_F(TrainDrawingViewTest, ARaisedPantographReachesTheWireOverItsEnd)
{
    const std::string fill = "fill 0 -50 0 0 50 0 0 50 100 0 -50 100 0 0 200\n";
    folder_.Write("Stock/electric.stk", "name Electric\nmetric\nlength 2000\nwheelbase 1400\n" + fill +
                                            "pantograph 0 2000 350 FrontBase\npantograph 0 0 350 RearBase\n");
    folder_.Write("Stock/frontbase.stk", "name FrontBase\nmetric\n" + fill + "panarm 0 0 0 400 FrontArm\n");
    folder_.Write("Stock/rearbase.stk", "name RearBase\nmetric\n" + fill + "panarm 0 0 0 400 RearArm\n");
    folder_.Write("Stock/frontarm.stk", "name FrontArm\nmetric\n" + fill);
    folder_.Write("Stock/reararm.stk", "name RearArm\nmetric\n" + fill);
    StockIndex.Load();
    std::vector<cNode*> nodes;
    for (const auto& [y, wire] : {std::pair{Y - 50.0f, 4.5f}, std::pair{Y + 50.0f, 6.5f}})
    {
        auto* node = new cNode(&document, X, y);
        node->SetHeading(0.0);
        node->SetWireHeight(wire);
        document.GetCell(X, y, true)->AddNode(node);
        nodes.push_back(node);
    }
    new cLink(&document, TrackLayingSettings{}, nodes[0], nodes[1]);
    CTrain* vehicle = document.AddTrain(std::make_unique<CTrain>(&document, "Electric", X, Y - 50.0f, 0.0f));
    ASSERT_TRUE(vehicle->PutOnTrack(X, Y + 50.0f, 50.0f));
    ASSERT_NEAR(vehicle->GetEndPoint(0).y, Y + 10.0f, 1e-3f) << "its first end to the north";

    // 3.5 m up, arms 4 m long: the wire stands 2.2 m above the base at the
    // north end, 1.8 m at the south end.
    const double north = -std::asin(2.2 / 4.0), south = -std::asin(1.8 / 4.0);
    xCachedModelMaker maker(*view.GetDevice());
    auto* model = dynamic_cast<xCachedModel*>(vehicle->GetLibraryEntry()->GetObject(maker));
    ASSERT_NE(model, nullptr);
    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "the vehicle reversed" : "the vehicle as built");
        vehicle->SetVehicleReversed(reversed);
        DrawTrains(view, document);
        EXPECT_NEAR(model->FindSubObject("frontarm")->GetRotation(0), reversed ? south : north, 1e-4);
        EXPECT_NEAR(model->FindSubObject("reararm")->GetRotation(0), reversed ? north : south, 1e-4);
    }
}

// A vehicle far behind the camera is not drawn; looking straight down, the
// zoomed-out plan view has nothing behind it and draws the vehicle.
TEST_F(TrainDrawingViewTest, OnlyAViewLookingAcrossTheGroundHasVehiclesBehindIt)
{
    folder_.Write("Stock/box.stk", "name Box\nmetric\nlength 800\n"
                                   "fill -100 -400 100 100 -400 100 100 400 100 -100 400 100 200 0 0\n");
    StockIndex.Load();
    PlaceNorthbound(*Vehicle("Box"), X + 630.0f, Y, 8.0f);
    Device().draws.clear();
    DrawTrains(view, document);
    EXPECT_TRUE(Device().draws.empty()) << "600 m behind a camera looking west";

    view.SetViewCentre(X + 30.0f, Y, 0.0f);
    view.SetCameraMode('5', 0, 0);
    view.GetDevice()->SetOrthoProjection(2000.0);
    DrawTrains(view, document);
    EXPECT_FALSE(Device().draws.empty()) << "600 m east of the middle of the plan";
}

} // namespace
