/*
 * Builds links with BuildLinkGeometry and looks at the chains of render objects and waiting tasks
 * it leaves on the link's render state. The main chain holds the track, wires and repeated models,
 * and the junction chain holds rails that move. Most checks read the task's numbers without
 * running it, and a few run it on the test's own thread. Track and overhead types live in
 * program-wide lists, which the fixture empties and fills for each test. Chains built on a link
 * are dropped with FreeBuilt before the next build and before the device goes.
 */
#include "render/LinkGeometry.h"

#include "app/DifferentialMerge.h"
#include "common/TextureRegistry.h"
#include "library/ModelPart.h"
#include "library/OHLEList.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/Device.h"
#include "render/GeometryTask.h"
#include "render/LinkBuildQueue.h"
#include "render/RenderObject.h"
#include "terrain/SceneryItem.h"
#include "tests/network/TrackNetworkFixture.h"
#include "tests/support/ScriptedHost.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

TEST(LinkGeometryMeasureTest, MastsSpansAndWireVerticesFollowTheLengthAndSpacing)
{
    struct Case
    {
        float length;
        float spacing;
        OhleLayout expected;
    };
    // Spans are the length over the spacing, rounded: 175 / 50 = 3.5 gives 4. Each is then cut
    // into pieces of about 10 m, so 43.75 m gives 4. The vertices fit 2 * (spans + (2 * spans + 2)
    // * subSegments + 1): for 100 m that is 2 * (2 + 6 * 5 + 1) = 66.
    const Case cases[] = {
        {100, 50, {3, 2, 5, 66}},
        // At least one span, with one mast position.
        {3, 50, {1, 1, 1, 2 * (1 + 4 + 1)}},
        {175, 50, {5, 4, 4, 2 * (4 + 10 * 4 + 1)}},
        // No spacing: one span over the whole link.
        {30, 0, {2, 1, 3, 2 * (1 + 4 * 3 + 1)}},
    };
    for (const Case& c : cases)
    {
        const OhleLayout layout = MeasureOhle(c.length, c.spacing);
        SCOPED_TRACE(testing::Message() << c.length << " m at " << c.spacing);
        EXPECT_EQ(layout.posts, c.expected.posts);
        EXPECT_EQ(layout.spans, c.expected.spans);
        EXPECT_EQ(layout.subSegments, c.expected.subSegments);
        EXPECT_EQ(layout.wireVertices, c.expected.wireVertices);
    }
}

TEST(LinkGeometryMeasureTest, TextureNamesCarryTheirRepeatLength)
{
    struct Case
    {
        const char* registered;
        const char* name;
        float repeat;
    };
    // Only the first folder is read as a length and cut off, so "2.5/a/b.bmp" keeps "a/b.bmp". A
    // folder that is no number is cut off as well and gives the default of 1, while a path with a
    // leading slash stays whole. Names come back in lower case.
    const Case cases[] = {
        {"4/Ballast.BMP", "ballast.bmp", 4.0f},
        {"/textures/ballast.bmp", "/textures/ballast.bmp", 1.0f},
        {"ballast.bmp", "ballast.bmp", 1.0f},
        {"2.5/a/b.bmp", "a/b.bmp", 2.5f},
        {"textures/ballast.bmp", "ballast.bmp", 1.0f},
    };
    for (const Case& c : cases)
    {
        const TrackTexture texture = SplitTrackTexture(c.registered);
        EXPECT_EQ(texture.name, c.name);
        EXPECT_FLOAT_EQ(texture.repeat, c.repeat) << c.registered;
    }
    EXPECT_FLOAT_EQ(FitRepeatLength(30, 4), 3.75f);
    EXPECT_TRUE(std::isinf(FitRepeatLength(1.5f, 4))) << "not even half a repeat fits";
}

namespace
{

// Links on a document, built on a recording device with track and overhead
// line types of their own.
class LinkGeometryTest : public TrackNetworkFixture
{
protected:
    LinkGeometryTest()
    {
        // The store is shared by the whole program, so it is reset here and again at the end;
        // otherwise one test's settings would reach the next.
        platform::ProgramSettingsStore() = platform::SettingsStore();
        platform::ProgramSettingsStore().SetInt("D3D", "TextureMemory", 1);
    }
    ~LinkGeometryTest() override
    {
        // The types must not outlive the test, because the lists are shared with the other tests
        // in the program.
        TrackTypeList.Clear();
        OhleTypeList.Clear();
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    void SetUp() override
    {
        // Made here and not in the constructor, because ASSERT macros return from the function and
        // so cannot be used there.
        ASSERT_EQ(directX->Create(factory, &window), 0);
        settings.device = directX.get();
        TrackTypeList.Clear();
        trackTypeId = TrackTypeList.AddType("Test track");
        cTrackType* type = TrackTypeList.FindById(trackTypeId);
        type->SetGauge(1.435f);
        // Four parts, two of them rails: tests rely on these counts. 4 parts in the main chain
        // mean the rails were kept there, 2 mean they went to the junction chain. Rails lie
        // between 0.7 and 0.78, the others between -1.5 and 1.5.
        for (const std::uint8_t kind :
             {cModelPart::Fill, cModelPart::Rail, cModelPart::Rail, cModelPart::Sleeper})
        {
            std::unique_ptr<cModelPart> part = cModelPart::Create(0.0f);
            part->kind = kind;
            part->Corner(0)[0] = kind == cModelPart::Rail ? 0.7f : -1.5f;
            part->Corner(1)[0] = kind == cModelPart::Rail ? 0.78f : 1.5f;
            type->AddPart(std::move(part));
        }
    }

    cLink* LayStraight(float length)
    {
        TrackLayingSettings laying;
        laying.trackTypeId = trackTypeId;
        return Lay(AddNode(Base, Base, AlongY), AddNode(Base, Base + length, AlongY), laying);
    }

    static GeometryTask* TaskOf(const xObject* object) { return object ? object->GetTask() : nullptr; }

    // Every object of the chain with a task, in order.
    static std::vector<GeometryTask*> Tasks(const xObject* head)
    {
        // Objects without a task are skipped, so an index into the result is not the object's
        // place in the chain.
        std::vector<GeometryTask*> tasks;
        for (const xObject* object = head; object; object = object->GetNextPart())
            if (GeometryTask* task = TaskOf(object))
                tasks.push_back(task);
        return tasks;
    }

    static void FreeBuilt(cLink* link)
    {
        // The links come from the base fixture, which is destroyed after this class's own members.
        // A chain left on a link would still be there when the device that made it is gone.
        LinkRenderState& state = link->GetRenderState();
        state.mainObject.reset();
        state.junctionObject.reset();
    }

    // The window and the factory are declared before the device built on them, so they are
    // destroyed after it.
    platform::ScriptedHost host;
    platform::gfx::RecordingSurface window{640, 480};
    platform::gfx::RecordingDeviceFactory factory;
    std::unique_ptr<xDirectX> directX = std::make_unique<xDirectX>();
    LinkBuildSettings settings;
    std::int32_t trackTypeId = 0;
};

} // namespace

TEST_F(LinkGeometryTest, PlainTrackExtrudesEveryProfilePartAndHasNoJunctionChain)
{
    cLink* link = LayStraight(50);
    BuildLinkGeometry(*link, settings);
    const LinkRenderState& state = link->GetRenderState();
    ASSERT_NE(state.mainObject, nullptr);
    EXPECT_EQ(state.junctionObject, nullptr);
    const std::vector<GeometryTask*> tasks = Tasks(state.mainObject.get());
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0]->kind, GeometryKind::TrackStrips);
    EXPECT_EQ(tasks[0]->parts.size(), 4u);
    const int segments = link->GetSegmentCount();
    // Room is given as if each segment had four vertices of its own for each part. The rows need 4
    // * 2 * (segments + 1), which is 16 for one segment, the same as the room, and less than the
    // room for longer links.
    EXPECT_EQ(tasks[0]->count, 4 * 4 * segments);
    EXPECT_EQ(tasks[0]->indexCapacity, 4 * 6 * segments);
    // The curve is measured from the link's own start, not in document coordinates: the end is at
    // 50 and not at Base + 50.
    EXPECT_NEAR(tasks[0]->curve.y[3], 50.0f, 1e-3);

    // Run on this thread as the worker would, then draw: handed over.
    state.mainObject->DoThreadTask();
    state.mainObject->Render(-1, nullptr, nullptr, false, 0.0f);
    // Drawing takes over what the finished task reports and drops the task, so the object's own
    // counts are right only after both calls.
    EXPECT_FALSE(state.mainObject->HasTask());
    EXPECT_EQ(state.mainObject->GetIndexCount(), 4 * 6 * segments);
    // Each part has two triangles a segment, drawn from six indices.
    EXPECT_EQ(state.mainObject->GetPrimitiveCount(), 4 * 2 * segments);
    FreeBuilt(link);
}

TEST_F(LinkGeometryTest, RailsAtAJunctionEndGoToTheKeyFramesUnlessTweeningIsOff)
{
    const Junction junction = LayJunction();
    cLink* link = junction.straightLink;
    // Gives the link the profile made in SetUp, whose two rails and gauge of 1.435 are what the
    // checks below count on.
    link->SetType(trackTypeId);
    BuildLinkGeometry(*link, settings);
    LinkRenderState& state = link->GetRenderState();
    EXPECT_TRUE(state.junction[0]);
    EXPECT_FALSE(state.junction[1]);
    ASSERT_EQ(Tasks(state.mainObject.get()).size(), 1u);
    // Four parts less the two rails. The fill and the sleeper do not move and stay in one task.
    EXPECT_EQ(Tasks(state.mainObject.get())[0]->parts.size(), 2u) << "rails left to the junction chain";
    const std::vector<GeometryTask*> rails = Tasks(state.junctionObject.get());
    // One task for each rail, not one for both: each blade is a strip of its own with its own set
    // of key frames.
    ASSERT_EQ(rails.size(), 2u);
    EXPECT_EQ(rails[0]->kind, GeometryKind::SwitchBlades);
    EXPECT_TRUE(rails[0]->junctionAtStart);
    EXPECT_FLOAT_EQ(rails[0]->value1, 1.435f);
    EXPECT_EQ(state.junctionObject->GetTweenBufferCount(), 4);
    FreeBuilt(link);

    // Without key frames the blades cannot move, so the rails go back into the main strips and no
    // junction chain is left from the build before.
    settings.disableTween = true;
    BuildLinkGeometry(*link, settings);
    EXPECT_EQ(state.junctionObject, nullptr);
    EXPECT_EQ(Tasks(state.mainObject.get())[0]->parts.size(), 4u);
    FreeBuilt(link);
}

TEST_F(LinkGeometryTest, OverheadWiresAreSizedForTheirSpans)
{
    OhleTypeList.AddType(cOHLEList::NoneName);
    const std::int32_t ohleId = OhleTypeList.AddType("Test wire");
    // The one number given to this type. It comes out again below as value2 and as the catenary
    // height at both nodes.
    OhleTypeList.FindById(ohleId)->SetParam(170, 1.5f);
    TrackLayingSettings laying;
    laying.trackTypeId = trackTypeId;
    laying.ohle = true;
    laying.ohleTypeId = ohleId;
    laying.postSpacing = 50;
    cLink* link = Lay(AddNode(Base, Base, AlongY), AddNode(Base, Base + 100, AlongY), laying);
    BuildLinkGeometry(*link, settings);
    const std::vector<GeometryTask*> tasks = Tasks(link->GetRenderState().mainObject.get());
    // The track's strips come first in the chain and the wires second.
    ASSERT_EQ(tasks.size(), 2u);
    const GeometryTask& wires = *tasks[1];
    EXPECT_EQ(wires.kind, GeometryKind::Wires);
    // 100 m at 50 m a post gives 2 spans of 5 pieces and 66 vertices, the same numbers that
    // MeasureOhle is tested for above.
    EXPECT_EQ(wires.secondCount, 2);
    EXPECT_EQ(wires.count, 5);
    EXPECT_EQ(wires.capacity, 66);
    EXPECT_FLOAT_EQ(wires.value1, 0.25f);
    EXPECT_FLOAT_EQ(wires.value2, 1.5f);
    EXPECT_FLOAT_EQ(wires.value3, 1.5f) << "the link's own type is wired at both nodes";
    EXPECT_FLOAT_EQ(wires.value4, 1.5f);
    FreeBuilt(link);

    // Turning the overhead off leaves the track's task alone in the chain; the link itself still
    // has its overhead type.
    settings.showOhle = false;
    BuildLinkGeometry(*link, settings);
    EXPECT_EQ(Tasks(link->GetRenderState().mainObject.get()).size(), 1u);
    FreeBuilt(link);
}

// Differentials that give a new link posts a millimetre apart, or 1e-30 m
// apart: merged, the link is wired with posts a metre apart at the closest,
// not with millions of spans.
TEST_F(LinkGeometryTest, MergedPostsCloseTogetherAreWiredAMetreApartAtTheClosest)
{
    OhleTypeList.AddType(cOHLEList::NoneName);
    OhleTypeList.FindById(OhleTypeList.AddType("OHLE"))->SetParam(170, 1.5f);
    const struct
    {
        const char* file;
        float farY;
    } cases[] = {
        {"link_render-overhead-line-link-of-10km-with-posts-a-millimetre-apart-builds-2GB-of-wires.trkd",
         30000.0f},
        {"link_render-overhead-line-post-spacing-1e-30-converted-to-int-with-undefined-behaviour.trkd",
         20100.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Each file merges into the same document, and its link is then found by its start node
        // and its far end: 10 km long in the first case, 100 m in the second.
        ASSERT_TRUE(MergeDifferential(
            Document(), (std::filesystem::path(VIREON_TEST_DATA) / "reproducers" / c.file).string()));
        cNode* start = Document().FindNearestNode(20200.0f, 20000.0f, 0.01f);
        ASSERT_NE(start, nullptr);
        cLink* link = start->LinkToward(20200.0f, c.farY);
        ASSERT_NE(link, nullptr);
        // The spacing is already raised on the link after the merge, before any build, so whatever
        // reads it later sees the raised value.
        EXPECT_EQ(link->GetPostSpacing(), cLink::ClosestPostSpacing);
        // The build needs a track type from the fixture's list to have a profile to extrude.
        link->SetType(trackTypeId);
        BuildLinkGeometry(*link, settings);
        const std::vector<GeometryTask*> tasks = Tasks(link->GetRenderState().mainObject.get());
        ASSERT_EQ(tasks.size(), 2u);
        EXPECT_EQ(tasks[1]->kind, GeometryKind::Wires);
        // A span a metre, three wire vertices a span and a few more, two ways.
        EXPECT_LE(tasks[1]->capacity, 6.0f * link->GetLength() + 9.0f);
        FreeBuilt(link);
    }
}

// The skin's repeat length, fitted to a whole number of repeats along a
// 30 m link, is what the worker lays the texture out with.
TEST_F(LinkGeometryTest, TheTrackSkinRepeatsAWholeNumberOfTimesAlongTheLink)
{
    const struct
    {
        const char* skin;
        float repeat;
    } cases[] = {
        {"4/ballast.bmp", 3.75f},
        {"ballast.bmp", 1.0f},
        // A folder reads as a length of nothing, and a length may be no
        // number: both keep the default.
        {"textures/ballast.bmp", 1.0f},
        {"nan/ballast.bmp", 1.0f},
        // Thirty thousand million repeats, more than an int counts.
        {"1e-9/ballast.bmp", 1e-9f},
    };
    // One link serves all the cases: the skin belongs to the track type, so changing it and
    // building again is enough.
    cLink* link = LayStraight(30);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.skin);
        TrackTypeList.FindById(trackTypeId)->skinTexture = TheTextureRegistry().Register(c.skin, "");
        BuildLinkGeometry(*link, settings);
        const std::vector<GeometryTask*> tasks = Tasks(link->GetRenderState().mainObject.get());
        ASSERT_FALSE(tasks.empty());
        // The tolerance grows with the value. A fixed one would accept 0 or any other tiny number
        // for the last case of 1e-9.
        EXPECT_NEAR(tasks[0]->value1, c.repeat, c.repeat * 1e-5f);
        FreeBuilt(link);
    }
}

TEST_F(LinkGeometryTest, AMissingTrackTypeIsReportedOnceUntilTheTypeChanges)
{
    cLink* link = LayStraight(20);
    // An id that the list does not hold.
    link->SetType(trackTypeId + 100);
    LinkBuildQueue queue;
    // Each round does what a draw does: ask for the link, then process the queue. The first build
    // fails and records the missing id, so the next two requests are refused before they reach the
    // builder, and the message comes once.
    for (int draw = 0; draw < 3; ++draw)
    {
        queue.QueueLinkBuild(link);
        queue.Process(
            50, [&](cLink& built) { BuildLinkGeometry(built, settings); }, [](cLink&) { return false; });
    }
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"Null TrackSym"});
    EXPECT_EQ(link->GetRenderState().mainObject, nullptr);

    // A different id lifts the refusal. The build succeeds, and the message count stays at 1.
    link->SetType(trackTypeId);
    queue.QueueLinkBuild(link);
    queue.Process(
        50, [&](cLink& built) { BuildLinkGeometry(built, settings); }, [](cLink&) { return false; });
    EXPECT_NE(link->GetRenderState().mainObject, nullptr);
    EXPECT_EQ(host.Messages().size(), 1u);
    FreeBuilt(link);
}

TEST_F(LinkGeometryTest, TheLinkKeepsItsTrackTypeAndItsModelledAlternativeUntilGivenAnother)
{
    const std::int32_t modelledId = TrackTypeList.AddType("Modelled track");
    // The "3d" line names the other type to use when modelled track is switched on. That type is
    // added first, so that the name can be found in the list.
    const char text[] = "<track>\n3d Modelled track\n</track>\n";
    const char* cursor = text;
    // The end pointer leaves out the terminating zero, which is part of the array's size.
    TrackTypeList.FindById(trackTypeId)->ReadTrackType(cursor, text + sizeof text - 1);
    cLink* link = LayStraight(20);
    LinkRenderState& state = link->GetRenderState();

    BuildLinkGeometry(*link, settings);
    EXPECT_EQ(state.trackType, TrackTypeList.FindById(trackTypeId)) << "kept for the switch wings";
    FreeBuilt(link);
    // Switching the setting on replaces the type already kept, but switching it off below does not
    // bring the first one back: the choice stays on the link.
    settings.useTrackModels3D = true;
    BuildLinkGeometry(*link, settings);
    EXPECT_EQ(state.trackType, TrackTypeList.FindById(modelledId));
    FreeBuilt(link);
    settings.useTrackModels3D = false;
    BuildLinkGeometry(*link, settings);
    EXPECT_EQ(state.trackType, TrackTypeList.FindById(modelledId)) << "until the link is given a type";
    FreeBuilt(link);

    // Clears the kept type even though this is the id the link was laid with. Code that needs the
    // type has to wait for the next build.
    link->SetType(trackTypeId);
    EXPECT_EQ(state.trackType, nullptr);
    BuildLinkGeometry(*link, settings);
    EXPECT_EQ(state.trackType, TrackTypeList.FindById(trackTypeId));
    TrackLayingSettings options;
    options.trackTypeId = modelledId;
    // Applying laying options is the second way to give a type, and it has to clear the kept one
    // in the same manner.
    link->ApplyOptions(options);
    EXPECT_EQ(state.trackType, nullptr);
    FreeBuilt(link);
}

namespace
{

// Links with models repeated along them: a template model of one triangle
// a metre high, found under any name.
class LinkIncludeTest : public LinkGeometryTest
{
protected:
    void SetUp() override
    {
        // Has to come first: it creates the device on which the template's buffer is made.
        LinkGeometryTest::SetUp();
        post = directX->NewObject();
        post->CreateVertexBuffer(3, 32, 0x112);
        post->SetPrimitiveType(4)->SetPrimitiveCount(1);
        void* data = nullptr;
        ASSERT_EQ(post->LockBuffer(data, -1), 0);
        // Three vertices of eight floats, 96 bytes, filling the buffer of 3 * 32. The first corner
        // is at the origin, so the first vertex of a copy gives the place where the copy stands.
        const float corners[3][8] = {
            {0, 0, 0, 0, 0, -1, 0, 0}, {0.1f, 0, 0, 0, 0, -1, 1, 0}, {0, 1, 0, 0, 0, -1, 0, 1}};
        std::memcpy(data, corners, sizeof corners);
        post->UnlockBuffer(-1);
        // Answers to "Fence Post" alone. Any other name stands for a model that the library does
        // not have.
        settings.findSceneryModel = [this](const std::string& name)
        { return name == "Fence Post" ? &postModel : nullptr; };
        settings.modelObject = [this](cLibraryEntry& entry) { return &entry == &postModel ? post : nullptr; };
    }
    // The test owns the template and frees it here, while the device still exists: TearDown runs
    // before the fixture's members are destroyed.
    void TearDown() override { delete post; }

    static std::unique_ptr<cModelPart> Include(float across, float spacing, float up, const char* name)
    {
        std::unique_ptr<cModelPart> part = cModelPart::Create(0.0f);
        part->kind = cModelPart::Component;
        // An include has no outline. The first corner carries three settings instead: distance to
        // the side, spacing along the link and height.
        part->Corner(0)[0] = across;
        part->Corner(0)[1] = spacing;
        part->Corner(0)[2] = up;
        part->name = name;
        return part;
    }
    cTrackType& Type() { return *TrackTypeList.FindById(trackTypeId); }

    static std::vector<GeometryTask*> TasksOfKind(const xObject* head, GeometryKind kind)
    {
        // Keeps the order of the chain, so with several strips the track's come before those of
        // scenery.
        std::vector<GeometryTask*> found;
        for (GeometryTask* task : Tasks(head))
            if (task->kind == kind)
                found.push_back(task);
        return found;
    }

    cLibraryEntry postModel;
    xObject* post = nullptr;
};

} // namespace

TEST_F(LinkIncludeTest, ATrackTypesIncludeRepeatsItsModelAlongTheLink)
{
    Type().AddPart(Include(3.5f, 3.0f, 0.2f, "Fence Post"));
    cLink* link = LayStraight(30);
    BuildLinkGeometry(*link, settings);
    xObject* head = link->GetRenderState().mainObject.get();
    const std::vector<GeometryTask*> strips = TasksOfKind(head, GeometryKind::TrackStrips);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0]->parts.size(), 4u) << "the include is not extruded";
    const std::vector<GeometryTask*> includes = TasksOfKind(head, GeometryKind::LinearInclude);
    ASSERT_EQ(includes.size(), 1u);
    GeometryTask& task = *includes[0];
    // 30 m / 3 m gives 10 spaces, and so 11 posts with one at each end. The room is for 11 * 3 =
    // 33 vertices.
    EXPECT_EQ(task.count, 10);
    EXPECT_EQ(task.secondCount, 3);
    EXPECT_EQ(task.capacity, 11 * 3);

    // Eleven posts from one end to the other, 3 m apart, standing 3.5 m to
    // the side and 0.2 m up.
    RunGeometryTask(task);
    for (int copy = 0; copy <= 10; ++copy)
    {
        float vertex[8];
        // Reads the first vertex of each copy, three vertices of 32 bytes after the one before.
        std::memcpy(vertex, task.outputs[0] + copy * 3 * 32, sizeof vertex);
        SCOPED_TRACE(copy);
        // Render x runs against the offset to the side, so 3.5 m comes out as -3.5.
        EXPECT_NEAR(vertex[0], -3.5f, 1e-3);
        EXPECT_NEAR(vertex[1], 0.2f, 1e-3);
        EXPECT_NEAR(vertex[2], 3.0f * copy, 1e-3);
    }
    EXPECT_EQ(task.result.primitiveCount, 11);
    FreeBuilt(link);

    // The same without key frames: still repeated, never extruded.
    settings.disableTween = true;
    BuildLinkGeometry(*link, settings);
    EXPECT_EQ(TasksOfKind(link->GetRenderState().mainObject.get(), GeometryKind::TrackStrips)[0]->parts.size(), 4u);
    EXPECT_EQ(TasksOfKind(link->GetRenderState().mainObject.get(), GeometryKind::LinearInclude).size(), 1u);
    FreeBuilt(link);
}

TEST_F(LinkIncludeTest, IncludesThatCannotBeRepeatedAreLeftOut)
{
    // Three includes that fail for different reasons. The last asks for 30 / 0.001 = 30000 spaces,
    // over 90000 vertices, where a 16-bit index ends at 65535. None of the three is worth a
    // message.
    Type().AddPart(Include(3.5f, 0.0f, 0.0f, "Fence Post"));
    Type().AddPart(Include(3.5f, 3.0f, 0.0f, "Unknown Post"));
    Type().AddPart(Include(3.5f, 0.001f, 0.0f, "Fence Post"));
    cLink* link = LayStraight(30);
    BuildLinkGeometry(*link, settings);
    EXPECT_TRUE(TasksOfKind(link->GetRenderState().mainObject.get(), GeometryKind::LinearInclude).empty())
        << "no spacing, no model of the name, or more copies than 16-bit indices reach";
    EXPECT_TRUE(host.Messages().empty());
    FreeBuilt(link);

    // A template in a vertex layout the copies cannot be made from.
    Type().AddPart(Include(3.5f, 3.0f, 0.0f, "Fence Post"));
    // The same template object gets a new buffer with 24 bytes a vertex, so the name is still
    // found and only the layout is wrong.
    post->ReleaseBuffers();
    post->CreateVertexBuffer(3, 24, 0x42);
    BuildLinkGeometry(*link, settings);
    EXPECT_TRUE(TasksOfKind(link->GetRenderState().mainObject.get(), GeometryKind::LinearInclude).empty());
    // One message in all, although the type now has four includes: those left out for other
    // reasons stay silent.
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"3 __FILE__ __LINE__"});
    FreeBuilt(link);
}

TEST_F(LinkIncludeTest, SleepersThatCannotBeCopiedLeaveTheRestOfTheLinkDrawn)
{
    // Gives the type a sleeper model, the same template that loses its buffer below, while the
    // include uses another one that is whole.
    const char text[] = "<track>\nsleeper Fence Post\nspacing 50\n</track>\n";
    const char* cursor = text;
    Type().ReadTrackType(cursor, text + sizeof text - 1);
    Type().AddPart(Include(3.5f, 3.0f, 0.0f, "Other Post"));
    // The sleeper's template has lost its buffer: it cannot be locked.
    post->ReleaseBuffers();
    const std::unique_ptr<xObject> other(directX->NewObject());
    ASSERT_EQ(other->CreateVertexBuffer(3, 32, 0x112), 0);
    other->SetPrimitiveType(4)->SetPrimitiveCount(1);
    cLibraryEntry otherModel;
    // These functions refer to variables of this test, so they must not be called once it has
    // ended.
    settings.findSceneryModel = [&](const std::string& name) {
        return name == "Fence Post" ? &postModel : name == "Other Post" ? &otherModel : nullptr;
    };
    settings.modelObject = [&](cLibraryEntry& entry) { return &entry == &postModel ? post : other.get(); };
    cLink* link = LayStraight(30);
    BuildLinkGeometry(*link, settings);

    const xObject* head = link->GetRenderState().mainObject.get();
    // The sleepers' object has to be taken out of the chain when its copying fails. Left in, it
    // would hide the parts behind it, among them the include built afterwards.
    for (const xObject* object = head; object; object = object->GetNextPart())
        EXPECT_FALSE(object->IsReleased()) << "a released part ends the drawing of its chain";
    EXPECT_TRUE(TasksOfKind(head, GeometryKind::Sleepers).empty());
    EXPECT_EQ(TasksOfKind(head, GeometryKind::LinearInclude).size(), 1u)
        << "the pass goes on after the sleepers";
    FreeBuilt(link);
}

TEST_F(LinkIncludeTest, SceneryOnTheLinkExtrudesItsFillsAndRepeatsItsIncludes)
{
    // A fence: boards along the link and a post every 2 m. A second item's
    // boards take the repeat length that the first one's texture gave.
    cLibraryEntry fence;
    fence.SetLoaded(true);
    // A scenery model holds its skin as the negated registry number, while the track type above
    // holds it as it is.
    fence.skinTexture = -static_cast<int>(TheTextureRegistry().Register("2/fence boards.bmp", ""));
    std::unique_ptr<cModelPart> boards = cModelPart::Create(0.0f);
    boards->kind = cModelPart::Fill;
    boards->Corner(0)[0] = 3.0f;
    boards->Corner(1)[0] = 3.05f;
    fence.AddControlPart(std::move(boards));
    fence.AddControlPart(Include(3.0f, 2.0f, 0.0f, "Fence Post"));
    // The wall gets no skin, so it has no repeat length of its own.
    cLibraryEntry wall;
    wall.SetLoaded(true);
    std::unique_ptr<cModelPart> stones = cModelPart::Create(0.0f);
    stones->kind = cModelPart::Fill;
    wall.AddControlPart(std::move(stones));
    // Picks the model by the item's type number: 1 is the fence, 2 the wall.
    settings.sceneryItemModel = [&](const cSceneryItem& item) -> cLibraryEntry* {
        return item.GetTypeId() == 1 ? &fence : item.GetTypeId() == 2 ? &wall : nullptr;
    };

    cLink* link = LayStraight(30);
    // The order matters: the fence has to be built before the wall for its repeat length to be
    // there to carry on.
    link->AttachScenery(new cSceneryItem(1));
    link->AttachScenery(new cSceneryItem(2));
    BuildLinkGeometry(*link, settings);
    const std::vector<GeometryTask*> strips =
        TasksOfKind(link->GetRenderState().mainObject.get(), GeometryKind::TrackStrips);
    // One strip task for the track and one for each item, in the order they were attached.
    ASSERT_EQ(strips.size(), 3u);
    EXPECT_FLOAT_EQ(strips[0]->value1, 1.0f) << "the track's own fitted repeat";
    ASSERT_EQ(strips[1]->parts.size(), 1u);
    EXPECT_FLOAT_EQ(strips[1]->parts[0].left, 3.0f);
    // The texture's length of 2 m goes into 30 m exactly 15 times, so fitting leaves it as it is.
    EXPECT_FLOAT_EQ(strips[1]->value1, 2.0f);
    EXPECT_FALSE(strips[1]->flag1 || strips[1]->flag2);
    EXPECT_FLOAT_EQ(strips[2]->value1, 2.0f) << "the length carries on to the next item";
    const std::vector<GeometryTask*> includes =
        TasksOfKind(link->GetRenderState().mainObject.get(), GeometryKind::LinearInclude);
    ASSERT_EQ(includes.size(), 1u);
    // Spaces, not posts: 30 / 2 = 15, which makes 16 copies. The wall adds none, as it has no
    // include.
    EXPECT_EQ(includes[0]->count, 15);
    FreeBuilt(link);
}
