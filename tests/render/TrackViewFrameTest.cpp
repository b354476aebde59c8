#include "app/Cell.h"
#include "app/DisplayRanges.h"
#include "library/ModelPart.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "platform/core/Strings.h"
#include "render/D3DLabelList.h"
#include "render/GeometryTask.h"
#include "render/LinkBuildQueue.h"
#include "render/LinkDrawing.h"
#include "render/RenderObject.h"
#include "tests/render/HeadlessTrackView.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace
{

// Holds the view's worker after each of its passes until the test lets it
// go on, so that the test places the passes between ticks and frames.
class PassGate
{
public:
    // The worker's pass hook.
    void Hold()
    {
        std::unique_lock lock(mutex_);
        const int pass = ++arrived_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_ || released_ >= pass; });
    }
    // Until the worker is held after its first pass.
    bool WaitHeld()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, Deadline, [&] { return arrived_ > 0; });
    }
    // Lets the held worker make one more pass and waits until it is held
    // again.
    bool RunOnePass()
    {
        std::unique_lock lock(mutex_);
        const int next = arrived_ + 1;
        ++released_;
        changed_.notify_all();
        return changed_.wait_for(lock, Deadline, [&] { return arrived_ >= next; });
    }
    void Open()
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    static constexpr auto Deadline = std::chrono::seconds(30);

    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    int released_ = 0;
    bool open_ = false;
};

// One straight link of a track type of ballast and two rails ahead of the
// camera, on the headless view, with the worker's passes in the test's
// hands.
class TrackViewFrameTest : public HeadlessTrackView
{
protected:
    static constexpr float Base = 20000.0f;

    TrackViewFrameTest()
    {
        DisplayRangesInForce.metres[DisplayRanges::Track] = 100;
        TrackTypeList.Clear();
        TrackLayingSettings laying;
        laying.trackTypeId = TrackTypeList.AddType("Test track");
        cTrackType* type = TrackTypeList.FindById(laying.trackTypeId);
        type->SetGauge(1.435f);
        for (const std::uint8_t kind : {cModelPart::Fill, cModelPart::Rail, cModelPart::Rail})
        {
            std::unique_ptr<cModelPart> part = cModelPart::Create(0.0f);
            part->kind = kind;
            part->Corner(0)[0] = kind == cModelPart::Rail ? 0.7f : -1.5f;
            part->Corner(1)[0] = kind == cModelPart::Rail ? 0.78f : 1.5f;
            type->AddPart(std::move(part));
        }
        link = new cLink(&document, laying, AddNode(Base, Base + 10), AddNode(Base, Base + 40));
        view.SetCamera(Base, 2.0f, Base, 0.0f, 0.0f, 100.0f);
        view.GetWorker().SetPassHook([this](xDirectX&) { gate.Hold(); });
    }
    ~TrackViewFrameTest() override
    {
        gate.Open();
        view.StopWorker();
        view.GetWorker().SetPassHook(nullptr);
        TrackTypeList.Clear();
        ResetDisplayRanges();
    }

    cNode* AddNode(float x, float y)
    {
        auto* node = new cNode(&document, x, y);
        node->SetHeading(0.0);
        document.GetCell(x, y, true)->AddNode(node);
        return node;
    }

    // A frame queues the link, the next tick builds it and frees what the
    // view let go of.
    void DrawAndTick()
    {
        view.RenderFrame();
        TickAfter(25);
    }

    static int ChainLength(const xObject* head)
    {
        int length = 0;
        for (; head != nullptr; head = head->GetNextPart())
            ++length;
        return length;
    }

    PassGate gate;
    cLink* link = nullptr;
};

} // namespace

// The last frame the builds ask for can come before the worker has run the
// tasks of the last links built. Those links draw once their tasks are
// handed over, which happens only when they are drawn: the view must ask
// for that frame itself, or they stay missing until something else redraws.
TEST_F(TrackViewFrameTest, TasksFinishedAfterTheLastFrameAreDrawnBeforeTheViewSettles)
{
    view.RenderFrame();
    ASSERT_TRUE(gate.WaitHeld());
    TickAfter(25);
    const LinkRenderState& state = link->GetRenderState();
    ASSERT_NE(state.mainObject, nullptr) << "built by the tick";
    view.RenderFrame();
    ASSERT_NE(state.mainObject->GetTask(), nullptr) << "the worker has not run it yet";
    EXPECT_FALSE(view.IsSceneSettled());

    ASSERT_TRUE(gate.RunOnePass());
    ASSERT_TRUE(state.mainObject->HasTask());
    ASSERT_EQ(state.mainObject->GetTask(), nullptr) << "finished, waiting to be handed over";
    int invalidates = window.invalidates;
    TickAfter(25);
    EXPECT_GT(window.invalidates, invalidates) << "no frame asked for to hand the task over";
    EXPECT_FALSE(view.IsSceneSettled());

    const std::size_t before = Device().draws.size();
    view.RenderFrame();
    EXPECT_FALSE(state.mainObject->HasTask());
    EXPECT_GT(Device().draws.size(), before);
    EXPECT_TRUE(view.IsSceneSettled());

    invalidates = window.invalidates;
    TickAfter(25);
    EXPECT_EQ(window.invalidates, invalidates) << "nothing new finished: no frame asked for";
}

// A link that changes is built anew by the worker, which takes a pass or
// more: until then every frame draws the link as it was, even when it
// changes again before its new drawing is made.
TEST_F(TrackViewFrameTest, ALinkBuiltAnewIsDrawnAsItWasUntilItsNewDrawingIsReady)
{
    const auto frameDraws = [this]
    {
        const std::size_t before = Device().draws.size();
        view.RenderFrame();
        return Device().draws.size() - before;
    };
    view.RenderFrame();
    ASSERT_TRUE(gate.WaitHeld());
    TickAfter(25);
    ASSERT_TRUE(gate.RunOnePass());
    const std::size_t whole = frameDraws();
    const LinkRenderState& state = link->GetRenderState();
    const xObject* old = state.mainObject.get();
    ASSERT_NE(old, nullptr);
    ASSERT_FALSE(state.mainObject->HasTask());

    view.RebuildLink(link);
    EXPECT_EQ(frameDraws(), whole) << "before the new drawing is built";
    TickAfter(25);
    ASSERT_NE(state.mainObject, nullptr);
    ASSERT_NE(state.mainObject->GetTask(), nullptr) << "the worker has not run it yet";
    EXPECT_EQ(frameDraws(), whole) << "while the worker makes the new drawing";
    view.RebuildLink(link);
    EXPECT_EQ(state.outgoingMainObject.get(), old) << "the half-made drawing went, the whole one stays";
    EXPECT_EQ(frameDraws(), whole);
    TickAfter(25);
    ASSERT_NE(state.mainObject, nullptr);
    EXPECT_EQ(frameDraws(), whole) << "while the worker makes the drawing of the second change";

    ASSERT_TRUE(gate.RunOnePass());
    const int queued = view.GetLinkBuildQueue().GetDeleteQueueCount();
    EXPECT_EQ(frameDraws(), whole) << "the new drawing";
    EXPECT_EQ(state.outgoingMainObject, nullptr);
    EXPECT_EQ(view.GetLinkBuildQueue().GetDeleteQueueCount(), queued + 1) << "the old drawing goes";
}

// The view drops a link's objects whenever the link changes or leaves the
// drawing range and builds them again when it is drawn: a session of
// editing rebuilds the same links many times, and the device must hold no
// more objects after the thousandth build than after the first.
TEST_F(TrackViewFrameTest, ALinkBuiltAgainAndAgainLeavesTheDevicesObjectsWhereTheyWere)
{
    gate.Open();
    const xDirectX& device = *view.GetDevice();
    DrawAndTick();
    const LinkRenderState& state = link->GetRenderState();
    ASSERT_NE(state.mainObject, nullptr);
    const int chain = ChainLength(state.mainObject.get());
    ASSERT_GT(chain, 1);
    const int built = device.GetObjectCount();

    for (int round = 0; round < 1000; ++round)
    {
        DiscardLinkRenderObjects(*link, view);
        DrawAndTick();
        ASSERT_NE(state.mainObject, nullptr) << "round " << round;
        ASSERT_EQ(device.GetObjectCount(), built) << "round " << round;
    }

    delete link;
    link = nullptr;
    EXPECT_EQ(device.GetObjectCount(), built - chain) << "a link that goes takes its objects with it";
}

// The statistics overlay reads the counts the view and the device keep as
// the frame draws them: the link waiting in the build queue, the pending
// geometry tasks and the labels so far.
TEST_F(TrackViewFrameTest, TheFrameClearsToTheSkyColourOfTheSun)
{
    for (const auto& [hour, sky] : {std::pair{12, 0xFF0000FFu}, std::pair{2, 0xFF000000u}})
    {
        document.SetClock(hour, 0, false);
        view.UpdateDaylight(0);
        view.RenderFrame();
        EXPECT_EQ(Device().lastClearColour, sky) << hour << ":00, not the fog colour";
    }
}

TEST_F(TrackViewFrameTest, TheStatisticsShowTheCountsOfTheFrameInOneColumn)
{
    gate.Open();
    view.SetStatisticsShown(true);
    DrawAndTick();
    view.AddLabel(TextLabel(10, 10, "Shed", 0xFFFFFFFF));
    Device().screenTexts.clear();
    view.RenderFrame();

    std::vector<std::string> column;
    int y = 22;
    for (const platform::gfx::RecordingDevice::ScreenText& text : Device().screenTexts)
    {
        if (text.x != 400)
            continue;
        EXPECT_EQ(text.y, y) << text.text;
        y += 20;
        column.push_back(text.text);
    }
    const xDirectX& device = *view.GetDevice();
    EXPECT_EQ(column,
              (std::vector<std::string>{
                  platform::Format("xObjects: %04d", device.GetObjectCount()), "DEL queue: 0000",
                  platform::Format("Lnk Queue: %04d", view.GetLinkBuildQueue().GetBuildQueueCount()),
                  platform::Format("xPrimitives: %d", device.GetDrawnCount()),
                  platform::Format("xTextures: %d", view.GetDevice()->GetTextureCache().CountLoaded()),
                  "xLights: 0", platform::Format("pTT: %d", PendingGeometryTasks()), "FPS 0.0fps", "Labels 1",
                  "TerrainBlocks 0/0"}));
    EXPECT_GT(device.GetDrawnCount(), 0);
}
