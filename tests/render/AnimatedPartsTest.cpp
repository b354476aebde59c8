/*
 * Checks how a model's part records turn, slide, light or hide its sub-objects, and what then
 * reaches the device. The first two tests call the lamp and door rules directly with tables of
 * cases. The others build a small model in memory through the cache writer and parser, draw its
 * root between BeginFrame and EndFrame, and read back what the recording device or the view has
 * kept. A VehicleRenderContext carries the vehicle, distance, doors and body texture down to the
 * parts. The draw list keeps growing until it is cleared, so a test that counts a second pass
 * clears it first.
 */
#include "render/AnimatedParts.h"

#include "app/TrackDoc.h"
#include "library/ModelCacheFile.h"
#include "library/PartPlacement.h"
#include "render/CachedModel.h"
#include "render/GeometryTask.h"
#include "render/TrackView.h"
#include "render/VehicleRenderContext.h"
#include "tests/render/RecordingDirectX.h"
#include "tests/trains/StandIns.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{

constexpr double Pi = 3.14159265358979323846;

// With a length of 20 the middle lies at 10, so y = 15 is in the front half and y = 5 in the rear
// half. A headlight needs a vehicle with nothing before it, a taillight one with nothing behind
// it, and `reversed` swaps the half of the vehicle on which that lamp shows.
TEST(AnimatedPartsTest, LampsShowOnlyAtTheTrainsEnds)
{
    CTrain head;
    auto* second = new CTrain;
    // The two links make `head` the vehicle with nothing before it and `second` the one with
    // nothing after it; the rows below depend on both.
    head.SetNextVehicle(second);
    second->SetPrevVehicle(&head);
    const double length = 20.0, front = 15.0, rear = 5.0;
    // The last two rows are the exceptions: without a vehicle there is no train end to judge by,
    // so the lamp shows, and a kind that is neither headlight nor taillight is shown as well.
    struct Case
    {
        int kind;
        const CTrain* vehicle;
        bool reversed;
        double y;
        bool shown;
    } const cases[] = {
        {cPartPlacement::Headlight, &head, false, front, true},
        {cPartPlacement::Headlight, &head, false, rear, false},
        {cPartPlacement::Headlight, &head, true, front, false},
        {cPartPlacement::Headlight, &head, true, rear, true},
        {cPartPlacement::Headlight, second, false, front, false},
        {cPartPlacement::Headlight, second, true, rear, false},
        {cPartPlacement::Taillight, second, false, rear, true},
        {cPartPlacement::Taillight, second, false, front, false},
        {cPartPlacement::Taillight, second, true, front, true},
        {cPartPlacement::Taillight, &head, false, rear, false},
        {cPartPlacement::Headlight, nullptr, false, rear, true},
        {cPartPlacement::IncludeLit, second, false, rear, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.kind << " " << (c.vehicle == &head) << " " << c.reversed << " " << c.y);
        EXPECT_EQ(IsLampShown(c.kind, c.vehicle, c.reversed, c.y, length), c.shown);
    }
}

// The door moves in two stages. At progress 20 it has made 0.8 of its outward travel of 2.0, which
// is 1.6, and has not slid yet; at 100 both travels are complete, 2.0 out and 3.0 along. Side 0
// moves out towards negative values, side 1 towards positive ones.
TEST(AnimatedPartsTest, SlidingDoorsPushOutThenSlideOnlyOnAnOpenSide)
{
    VehicleRenderContext context;
    // Just side 0 is open, so the row for side 1 must stay at zero although its progress is 100.
    context.doorsOpen = {true, false};
    struct Case
    {
        int side;
        float progress;
        double across;
        double along;
    } const cases[] = {
        {0, 20.0f, -0.8 * 2.0, 0.0},
        {0, 100.0f, -2.0, 3.0},
        {0, 0.0f, 0.0, 0.0},
        {1, 100.0f, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.side << " " << c.progress);
        context.doorProgress = c.progress;
        const DoorOffset offset = SlidingDoorOffset(context, c.side, 2.0, 3.0);
        EXPECT_NEAR(offset.across, c.across, 1e-9);
        EXPECT_NEAR(offset.along, c.along, 1e-9);
    }
    // The progress is still 100 from the last row, so the door has its full outward travel once
    // side 1 is open.
    context.doorsOpen = {false, true};
    EXPECT_NEAR(SlidingDoorOffset(context, 2, 2.0, 3.0).across, 2.0, 1e-9) << "any side but 0 is side 1";
}

// A model of one triangle per object whose objects carry the given part
// records; each sub-object is named as its records' owner.
class AnimatedModelTest : public RecordingDirectX
{
protected:
    using Records = std::vector<cPartPlacement>;

    // The radius goes into parameters[0], where a Wheel record is read for it; the other kinds
    // used here leave it at 0.
    static cPartPlacement Record(int kind, const char* name, double radius = 0.0)
    {
        cPartPlacement record;
        record.kind = static_cast<std::uint8_t>(kind);
        record.parameters[0] = radius;
        record.SetName(name);
        return record;
    }

    // `headLabel`, when given, makes the head a number board of that text,
    // and `subLabel` every sub-object.
    std::unique_ptr<xCachedModel> Load(const Records& main,
                                       const std::vector<std::pair<std::string, Records>>& subs,
                                       const std::string& headLabel = {}, const std::string& subLabel = {})
    {
        // The calls must follow the layout the parser reads: the header, the head's section, then
        // each sub-model's name followed by its section, and the end mark last.
        cModelCacheWriter writer;
        writer.WriteHeader();
        // A section is a group count, the group's header, vertices and indices, then a record
        // count and the records. The counts are written before what they count, so they have to
        // agree with the loops below.
        const auto section = [&writer](const Records& records, const std::string& label)
        {
            writer.WriteInt32(1);
            cMeshGroupHeader header;
            header.vertexFormat = model_cache::TexturedFormat;
            header.primitiveCount = 1;
            header.vertexCount = 3;
            // With the flag set, the string passed to WriteGroupStart is the label's text; without
            // it the string is a texture name, here an empty one.
            header.label = label.empty() ? 0 : 1;
            writer.WriteGroupStart(header, label);
            for (int i = 0; i < 3; ++i)
                writer.WriteVertex(CompiledVertex::Textured({float(i), 0, 0}, {0, 0, 1}, 0, 0));
            // An empty index list leaves the triangle unindexed, to be drawn straight from its
            // three vertices.
            writer.WriteIndices({});
            writer.WriteInt32(static_cast<std::int32_t>(records.size()));
            for (const cPartPlacement& record : records)
                writer.WritePlacement(record);
        };
        section(main, headLabel);
        for (const auto& [name, records] : subs)
        {
            writer.WriteSubModelStart(name);
            section(records, subLabel);
        }
        writer.WriteEnd();
        const std::optional<cModelCache> compiled = ParseModelCache(writer.Bytes());
        // The ASSERT macros cannot be used in a function that returns a value, so a failed parse
        // is recorded here and an empty cache is loaded in its place.
        EXPECT_TRUE(compiled);
        return xCachedModel::Load(*directX, compiled.value_or(cModelCache{}), folder.Path() / "Model.VRNS");
    }
};

// The nesting is root, wheel, level, hence three draws. The wheel turns by distance over radius,
// (pi / 4) / 0.5 = pi / 2, and its Motion1 record gives `level` the opposite turn, -pi / 2.
TEST_F(AnimatedModelTest, PartsAreDrawnOnlyWithAContextAndChildrenSeeTheirParentsTurn)
{
    const auto model = Load({Record(cPartPlacement::Wheel, "wheel", 0.5)},
                            {{"wheel", {Record(cPartPlacement::Motion1, "level")}}, {"level", {}}});
    ASSERT_TRUE(model);
    ASSERT_EQ(directX->BeginFrame(), 0);
    model->GetRoot().Render(-1, nullptr, nullptr, false, 0.0f);
    EXPECT_EQ(Device().draws.size(), 1u) << "without a context only the body is drawn";

    VehicleRenderContext context;
    context.distance = static_cast<float>(Pi / 4);
    context.length = 10.0f;
    Device().draws.clear();
    model->GetRoot().Render(-1, &context, nullptr, false, 0.0f);
    EXPECT_EQ(Device().draws.size(), 3u);
    EXPECT_NEAR(model->FindSubObject("wheel")->GetRotation(0), Pi / 2, 1e-6);
    EXPECT_NEAR(model->FindSubObject("level")->GetRotation(0), -Pi / 2, 1e-6) << "kept level against the wheel";
    // The context is shared by everything drawn with it, so a turn left in it would carry over
    // into the next draw.
    EXPECT_EQ(context.accumulatedAngle, 0.0f) << "the working values are put back";
    directX->EndFrame();
}

// The record inside `loop` names `loop` itself, so drawing it would recurse without end unless the
// nesting is cut. The exact depth is left open: the test asks for a successful return and at most
// 20 draws.
TEST_F(AnimatedModelTest, ASubObjectThatMovesItselfEndsItsNesting)
{
    const auto model =
        Load({Record(cPartPlacement::IncludeLit, "loop")}, {{"loop", {Record(cPartPlacement::IncludeLit, "loop")}}});
    ASSERT_TRUE(model);
    VehicleRenderContext context;
    ASSERT_EQ(directX->BeginFrame(), 0);
    EXPECT_EQ(model->GetRoot().Render(-1, &context, nullptr, false, 0.0f), 0);
    EXPECT_LE(Device().draws.size(), 20u);
    directX->EndFrame();
}

TEST_F(AnimatedModelTest, PartsWaitForTheirObjectsTaskAndAreDrawnWithoutATransformToo)
{
    const auto model = Load({Record(cPartPlacement::IncludeLit, "board")}, {{"board", {}}});
    ASSERT_TRUE(model);
    VehicleRenderContext context;
    context.length = 10.0f;
    ASSERT_EQ(directX->BeginFrame(), 0);
    model->GetRoot().RenderUntransformed(-1, &context, nullptr, false, 0.0f);
    EXPECT_EQ(Device().draws.size(), 2u) << "the body and its board";

    // The two draws of the first pass are removed, so that an empty list proves the second pass
    // drew nothing.
    Device().draws.clear();
    model->GetRoot().QueueTask(std::make_unique<GeometryTask>());
    // The task is queued on the root alone. The board has none of its own, yet it must not appear
    // ahead of its body; Render reports the wait with -1 where a finished draw gives 0.
    EXPECT_EQ(model->GetRoot().Render(-1, &context, nullptr, false, 0.0f), -1);
    EXPECT_TRUE(Device().draws.empty()) << "the board waits with the body";
    directX->EndFrame();
}

TEST_F(AnimatedModelTest, SubObjectsCarryTheHeadsNumberForTheirBoards)
{
    const auto numbered =
        Load({}, {{"board", {Record(cPartPlacement::IncludeLit, "plate")}}, {"plate", {}}}, "4472");
    ASSERT_TRUE(numbered);
    // Holding a label text and being a label object are separate things: `board` has the head's
    // 4472 at hand for the plate below it, but is not a plate itself.
    const xObject* board = numbered->FindSubObject("board");
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->IsLabelObject()) << "drawn with its own texture";
    EXPECT_EQ(board->GetLabelText(), "4472");
    const auto plain = Load({}, {{"board", {}}});
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->FindSubObject("board")->IsLabelObject());
}

// Two records of different kinds place the same lamp, so it is drawn twice before the model's own
// plate. Both draws must use the context's default body texture; with the plate's texture the lamp
// would show the number.
TEST_F(AnimatedModelTest, ALampOfAModelWithANumberPlateKeepsItsOwnTexture)
{
    const auto model = Load({Record(cPartPlacement::IncludeLit, "lamp"), Record(cPartPlacement::RotatedInclude, "lamp")},
                            {{"lamp", {}}}, "<number 1 2 64.2/9.9.9:0>");
    ASSERT_TRUE(model);
    // Index 0 would mean no body texture.
    Cache().Load(WriteTexture("first.bmp", 0x000000), "first");
    const int body = Cache().Load(WriteTexture("body.bmp", 0x336699), "body");
    ASSERT_GE(body, 1);
    CTrain vehicle;
    vehicle.SetNumber("4472");
    VehicleRenderContext context;
    context.vehicle = &vehicle;
    context.defaultBodyTexture = body;
    context.length = 10.0f;
    ASSERT_EQ(directX->BeginFrame(), 0);
    model->GetRoot().Render(-1, &context, nullptr, false, 0.0f);
    directX->EndFrame();
    ASSERT_EQ(Device().draws.size(), 3u) << "the lamp twice, then the plate";
    // The third draw is the plate, which has a texture of its own, so the loop stops at two.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(Device().draws[i].texture0, Cache().GetTexture(body)) << i;
}

// One model serves several vehicles, so the label texture of its board must follow
// `context.vehicle` at each draw. The order first, second, first also catches a texture that
// changes once but is not switched back.
TEST_F(AnimatedModelTest, BoardsShowEachVehiclesOwnNumber)
{
    const auto model =
        Load({Record(cPartPlacement::IncludeLit, "board")}, {{"board", {}}}, "<number 1 2 64.2/9.9.9:0>",
             "<Number 1 2 64.2/9.9.9:0>");
    ASSERT_TRUE(model);
    xObject* board = model->FindSubObject("board");
    ASSERT_NE(board, nullptr);
    CTrain first, second;
    first.SetNumber("4472");
    second.SetNumber("60103");
    VehicleRenderContext context;
    context.length = 10.0f;
    ASSERT_EQ(directX->BeginFrame(), 0);
    for (CTrain* vehicle : {&first, &second, &first})
    {
        context.vehicle = vehicle;
        Device().draws.clear();
        model->GetRoot().Render(-1, &context, nullptr, false, 0.0f);
        ASSERT_GE(board->GetLabelTexture(), 0);
        // The cache holds a label texture under a name that contains the number, so the name tells
        // whose plate is showing.
        EXPECT_NE(Cache().GetName(board->GetLabelTexture()).find(vehicle->GetNumber()), std::string::npos)
            << Cache().GetName(board->GetLabelTexture());
        EXPECT_EQ(Device().draws.front().texture0, Cache().GetTexture(board->GetLabelTexture()))
            << "the board is drawn first";
    }

    // Only a model whose head is a plate makes its boards' plates.
    const auto unplated = Load({Record(cPartPlacement::IncludeLit, "board")}, {{"board", {}}}, {},
                               "<number 1 2 64.2/9.9.9:0>");
    ASSERT_TRUE(unplated);
    // The context still points at the first vehicle, so a number is available; the -1 therefore
    // comes from the head having no plate.
    unplated->GetRoot().Render(-1, &context, nullptr, false, 0.0f);
    EXPECT_EQ(unplated->FindSubObject("board")->GetLabelTexture(), -1);
    directX->EndFrame();
}

TEST_F(AnimatedModelTest, ACabHotspotHandsTheViewTheControlItWorks)
{
    cPartPlacement hotspot = Record(cPartPlacement::Hotspot, "");
    // The selector comes out as the kind of the view's hotspot, 2 here, while the record's own
    // kind just marks it as a hotspot; `extra` is passed on as it is.
    hotspot.selector = 2;
    hotspot.extra = 5;
    hotspot.y = 5.0;
    hotspot.z = 2.0;
    hotspot.parameters = {0.3, 0.0, 0.0, 0.0, 0.0, 0.3};
    const auto model = Load({hotspot}, {});
    ASSERT_TRUE(model);
    cTrackDoc document;
    CTrackView view(&document);
    CTrain train;
    VehicleRenderContext context;
    context.vehicle = &train;
    context.view = &view;
    context.length = 10.0f;
    ASSERT_EQ(directX->BeginFrame(), 0);
    model->GetRoot().Render(-1, &context, nullptr, false, 0.0f);
    EXPECT_EQ(view.GetCabHotspots().count, 0) << "only in the cab of the train the view drives";

    // The followed flag and the cab dialog are all that changes between two otherwise equal draws,
    // so the hotspot that now appears is owed to them.
    train.MarkFollowedFlag(true);
    train.SetCabDialog(std::make_unique<StandInCab>());
    model->GetRoot().Render(-1, &context, nullptr, false, 0.0f);
    directX->EndFrame();
    ASSERT_EQ(view.GetCabHotspots().count, 1);
    EXPECT_EQ(view.GetCabHotspots().records[0].kind, 2) << "the control the model names";
    EXPECT_EQ(view.GetCabHotspots().records[0].extra, 5);
}

} // namespace
