// Drawing textured render objects through the OpenGL back end, off screen on
// Mesa's llvmpipe: frames per second at 15 000 and 60 000 triangles in
// objects of 500 triangles each. Triangles per second should stay within
// 1.5x between the two sizes, which they do only while the cost of each
// object's state and draw call stays small beside its triangles. Prints the
// median and range of each over interleaved repetitions (wall and CPU), and
// the ratio of the best rates; it never fails on noise.

#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "common/BitmapFile.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/gl/EglSurface.h"
#include "platform/gfx/gl/GlDevice.h"
#include "render/Device.h"
#include "render/RenderObject.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{

constexpr int TrianglesPerObject = 500;
constexpr int SmallScene = 15000;
constexpr int LargeScene = 60000;
constexpr int Columns = 25; // quads across each object; 10 down

struct Scene
{
    std::unique_ptr<platform::gfx::EglSurface> window;
    platform::gfx::GlDeviceFactory factory;
    std::unique_ptr<xDirectX> directX;
    std::vector<xObject*> objects;

    ~Scene()
    {
        for (xObject* object : objects)
            delete object;
        directX.reset();
    }
};

// A flat grid of 25 x 10 quads, one unit square, facing the camera.
void BuildGrid(xObject* object)
{
    constexpr int rows = TrianglesPerObject / 2 / Columns;
    constexpr int vertices = (Columns + 1) * (rows + 1);
    object->CreateVertexBuffer(vertices, 32, 0x112);
    object->CreateIndexBuffer(TrianglesPerObject * 3);
    object->SetPrimitiveType(4)->SetPrimitiveCount(TrianglesPerObject);
    void* data = nullptr;
    std::uint16_t* indices = nullptr;
    object->LockBuffer(data, -1);
    object->LockIndexBuffer(indices);
    auto* v = static_cast<float*>(data);
    for (int r = 0; r <= rows; ++r)
    {
        for (int c = 0; c <= Columns; ++c)
        {
            const float u = float(c) / Columns;
            const float t = float(r) / rows;
            const float vertex[8] = {u - 0.5f, 0.5f - t, 0, 0, 0, -1, u, t};
            std::memcpy(v, vertex, sizeof vertex);
            v += 8;
        }
    }
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < Columns; ++c)
        {
            const auto at = [](int row, int column) { return std::uint16_t(row * (Columns + 1) + column); };
            const std::uint16_t quad[6] = {at(r, c), at(r, c + 1),     at(r + 1, c + 1),
                                           at(r, c), at(r + 1, c + 1), at(r + 1, c)};
            std::memcpy(indices, quad, sizeof quad);
            indices += 6;
        }
    }
    object->UnlockIndexBuffer();
    object->UnlockBuffer(-1);
}

std::unique_ptr<Scene> BuildScene(int triangles, const std::string& texturePath)
{
    auto scene = std::make_unique<Scene>();
    scene->window = platform::gfx::EglSurface::Create(640, 480);
    if (!scene->window)
        return nullptr;
    scene->directX = std::make_unique<xDirectX>();
    if (scene->directX->Create(scene->factory, scene->window.get()) != 0)
        return nullptr;
    scene->directX->UpdateProjection();
    scene->directX->SetCameraPosition(0, 0, -12);
    scene->directX->SetCameraTarget(0, 0, 0);
    const int count = triangles / TrianglesPerObject;
    const int side = int(std::ceil(std::sqrt(double(count))));
    for (int i = 0; i < count; ++i)
    {
        xObject* object = scene->directX->NewObject();
        BuildGrid(object);
        object->SetTexture(texturePath, "bench.bmp", 0);
        object->SetPosition((i % side - side / 2) * 1.1, (i / side - side / 2) * 1.1, 0);
        scene->objects.push_back(object);
    }
    return scene;
}

std::string TexturePath()
{
    static const std::string path = []
    {
        platform::Bitmap bitmap(64, 64, 24);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64 * 3; ++x)
                bitmap.Row(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
        const std::string file =
            (std::filesystem::temp_directory_path() / "vireon-render-bench.bmp").string();
        SaveBitmapFile(bitmap, file);
        return file;
    }();
    return path;
}

void DrawObjects(benchmark::State& state)
{
    const int triangles = static_cast<int>(state.range(0));
    const auto scene = BuildScene(triangles, TexturePath());
    if (!scene)
    {
        state.SkipWithError("no surfaceless EGL display with GL 2.1");
        return;
    }
    for (auto _ : state)
    {
        scene->directX->BeginFrame();
        for (xObject* object : scene->objects)
            object->Render(-1, nullptr, nullptr, false, 0.0f);
        scene->directX->EndFrame();
        // llvmpipe draws behind the calls; a frame counts once it is done.
        glFinish();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["per_second"] =
        benchmark::Counter(double(state.iterations()) * triangles, benchmark::Counter::kIsRate);
}

double Minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

double Maximum(const std::vector<double>& values)
{
    return *std::max_element(values.begin(), values.end());
}

} // namespace

BENCHMARK(DrawObjects)
    ->Arg(SmallScene)
    ->Arg(LargeScene)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ComputeStatistics("min", Minimum)
    ->ComputeStatistics("max", Maximum);

int main(int argc, char** argv)
{
    // As in the render tests: llvmpipe would start a thread per core.
    setenv("LP_NUM_THREADS", "2", 0);
    platform::ProgramSettingsStore() = platform::SettingsStore();
    RateReporter reporter;
    RunInterleaved(argc, argv, reporter);

    const auto small = reporter.rates.find("DrawObjects/" + std::to_string(SmallScene));
    const auto large = reporter.rates.find("DrawObjects/" + std::to_string(LargeScene));
    if (small != reporter.rates.end() && large != reporter.rates.end())
    {
        std::printf("triangles/s: %.0f at %d, %.0f at %d, ratio %.2f (goal within 1.5)\n", small->second,
                    SmallScene, large->second, LargeScene, small->second / large->second);
    }
    return 0;
}
