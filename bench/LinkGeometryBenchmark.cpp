// Building link geometry on the view's worker, with the recording device:
// a generated layout of 1 000 and 4 000 straight links with ballast, rails
// and overhead line is queued on the UI thread, the worker fills every task,
// and the UI thread hands the objects over. Links per second should stay
// within 1.3x between the two sizes. A second benchmark times the UI
// thread's part of one tick: handing over the finished objects of the five
// links a tick builds, which should stay under 2 ms. Prints the median and
// range of each over interleaved repetitions (wall and CPU), and the ratio
// between the sizes; it never fails on noise.
#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "library/ModelPart.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/Device.h"
#include "render/GeometryTask.h"
#include "render/LinkBuildQueue.h"
#include "render/LinkGeometry.h"
#include "render/RenderObject.h"
#include "render/ViewWorker.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{

constexpr int SmallLayout = 1000;
constexpr int LargeLayout = 4000;
constexpr int LinksPerLine = 50;
constexpr float LinkLength = 50.0f;

struct Layout
{
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    platform::gfx::RecordingSurface window{640, 480};
    platform::gfx::RecordingDeviceFactory factory;
    std::unique_ptr<xDirectX> directX = std::make_unique<xDirectX>();
    xObject* mast = nullptr;
    std::vector<cLink*> links;
    LinkBuildSettings settings;

    ~Layout()
    {
        for (cLink* link : links)
            Discard(*link);
        delete mast;
    }

    void Discard(cLink& link)
    {
        LinkRenderState& state = link.GetRenderState();
        state.mainObject.reset();
        state.junctionObject.reset();
    }
};

void DefineTypes()
{
    TrackTypeList.Clear();
    const std::int32_t track = TrackTypeList.AddType("Bench track");
    TrackTypeList.SetDefaultId(track);
    cTrackType* type = TrackTypeList.FindById(track);
    type->SetGauge(1.435f);
    const float edges[][2] = {{-2.5f, 2.5f}, {-0.78f, -0.7f}, {0.7f, 0.78f}, {-1.3f, 1.3f}};
    const std::uint8_t kinds[] = {cModelPart::Fill, cModelPart::Rail, cModelPart::Rail, cModelPart::Sleeper};
    for (int i = 0; i < 4; ++i)
    {
        std::unique_ptr<cModelPart> part = cModelPart::Create(0.0f);
        part->kind = kinds[i];
        part->Corner(0)[0] = edges[i][0];
        part->Corner(1)[0] = edges[i][1];
        type->AddPart(std::move(part));
    }
    OhleTypeList.Clear();
    OhleTypeList.AddType(cOHLEList::NoneName);
    OhleTypeList.SetDefaultId(OhleTypeList.AddType("Bench wire"));
}

// A mast model of 24 vertices in 8 triangles.
xObject* NewMast(xDirectX& directX)
{
    xObject* mast = directX.NewObject();
    mast->CreateVertexBuffer(24, 32, 0x112);
    mast->SetPrimitiveType(4)->SetPrimitiveCount(8);
    void* data = nullptr;
    mast->LockBuffer(data, -1);
    auto* words = static_cast<float*>(data);
    for (int i = 0; i < 24 * 8; ++i)
        words[i] = float(i % 7) * 0.1f;
    mast->UnlockBuffer(-1);
    return mast;
}

std::unique_ptr<Layout> MakeLayout(int count)
{
    DefineTypes();
    auto layout = std::make_unique<Layout>();
    if (layout->directX->Create(layout->factory, &layout->window) != 0)
        return nullptr;
    layout->mast = NewMast(*layout->directX);
    layout->settings.device = layout->directX.get();
    layout->settings.modelObject = [mast = layout->mast](cLibraryEntry&) { return mast; };

    TrackLayingSettings laying;
    laying.trackTypeId = TrackTypeList.GetDefaultId();
    laying.ohle = 1;
    laying.ohleTypeId = OhleTypeList.GetDefaultId();
    laying.postSpacing = 25.0f;
    cTrackDoc* document = layout->document.get();
    const auto addNode = [document](float x, float y)
    {
        auto* node = new cNode(document, x, y);
        node->SetHeading(0.0);
        document->GetCell(x, y, true)->AddNode(node);
        return node;
    };
    for (int line = 0; line * LinksPerLine < count; ++line)
    {
        const float x = 1000.0f + 20.0f * line;
        cNode* previous = addNode(x, 1000.0f);
        for (int i = 0; i < LinksPerLine && int(layout->links.size()) < count; ++i)
        {
            cNode* next = addNode(x, 1000.0f + LinkLength * (i + 1));
            layout->links.push_back(new cLink(document, laying, previous, next));
            previous = next;
        }
    }
    return layout;
}

// Runs the worker until it has made one whole pass over the objects, which
// (nothing being deleted meanwhile) runs every task queued before it.
void RunOnePass(ViewWorker& worker, xDirectX& directX)
{
    std::atomic<int> passes{0};
    worker.SetPassHook([&passes](xDirectX&) { passes.fetch_add(1, std::memory_order_release); });
    worker.Start(&directX);
    while (passes.load(std::memory_order_acquire) == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    worker.Stop();
}

void HandOver(const std::vector<cLink*>& links)
{
    for (cLink* link : links)
        for (xObject* object = link->GetRenderState().mainObject.get(); object; object = object->GetNextPart())
            object->HandOverTask();
}

// Queues, builds, runs on the worker and hands over every link.
void BuildOnWorker(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const auto layout = MakeLayout(count);
    if (!layout)
    {
        state.SkipWithError("no recording device");
        return;
    }
    ViewWorker worker;
    for (auto _ : state)
    {
        for (cLink* link : layout->links)
            BuildLinkGeometry(*link, layout->settings);
        RunOnePass(worker, *layout->directX);
        HandOver(layout->links);
        state.PauseTiming();
        for (cLink* link : layout->links)
            layout->Discard(*link);
        state.ResumeTiming();
    }
    state.counters["per_second"] =
        benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate);
}

// The UI thread's part of a tick: the hand-over of five finished links.
void HandOverOneTick(benchmark::State& state)
{
    const auto layout = MakeLayout(LinkBuildQueue::BuildsPerTick);
    if (!layout)
    {
        state.SkipWithError("no recording device");
        return;
    }
    ViewWorker worker;
    for (auto _ : state)
    {
        for (cLink* link : layout->links)
            BuildLinkGeometry(*link, layout->settings);
        RunOnePass(worker, *layout->directX);
        const auto start = std::chrono::steady_clock::now();
        HandOver(layout->links);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (cLink* link : layout->links)
            layout->Discard(*link);
    }
}

} // namespace

BENCHMARK(BuildOnWorker)->Arg(SmallLayout)->Arg(LargeLayout)->Unit(benchmark::kMillisecond)->UseRealTime();
// Only the hand-over is timed: a fixed count keeps the untimed worker runs
// around it from stretching the benchmark.
BENCHMARK(HandOverOneTick)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

int main(int argc, char** argv)
{
    platform::ProgramSettingsStore() = platform::SettingsStore();
    platform::ProgramSettingsStore().SetInt("D3D", "TextureMemory", 1);
    RateReporter reporter;
    const int exitCode = RunInterleaved(argc, argv, reporter);
    // Links per second should hold within 1.3 between the two layouts.
    reporter.PrintRatio("BuildOnWorker/" + std::to_string(SmallLayout),
                        "BuildOnWorker/" + std::to_string(LargeLayout),
                        static_cast<double>(LargeLayout) / SmallLayout);
    return exitCode;
}
