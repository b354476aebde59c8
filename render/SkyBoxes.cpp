/*
 * Builds three open boxes around the camera and draws them one after another, weighted by the time
 * of day. Update calls Create first, so missing or released boxes are rebuilt before drawing. The
 * day box stands for all three: they are made and deleted together, and only its pointer and
 * released mark are looked at.
 */
#include "render/SkyBoxes.h"

#include "library/LibraryPaths.h"
#include "platform/core/Paths.h"
#include "platform/gfx/VertexFormat.h"
#include "render/Daylight.h"
#include "render/Device.h"
#include "render/RenderObject.h"

#include <array>
#include <cstring>

namespace gfx = platform::gfx;

namespace
{

// Laid out as SkyFormat describes it: a position and one pair of texture coordinates, five floats
// or 20 bytes. The buffer is filled by a raw copy, so the two must change together.
struct SkyVertex
{
    float x, y, z;
    float u, v;
};
static_assert(sizeof(SkyVertex) == 20);

constexpr std::uint32_t SkyFormat = gfx::vertex_format::Position | (1u << gfx::vertex_format::TexCountShift);
// Five corners with a lower and an upper vertex each make 10; a strip of 10 vertices holds 10 - 2
// = 8 triangles, two to a wall.
constexpr int SkyVertexCount = 10;
constexpr int SkyTriangles = 8;
constexpr float Half = 1000.0f;

// The four walls of a 2000 m cube, without top or bottom, with the texture
// once round them; `lower` and `upper` pick the box's band of the texture.
std::array<SkyVertex, SkyVertexCount> Walls(float lower, float upper)
{
    // The first corner comes again at the end so that the last wall runs from u 0.75 to 1.0;
    // reusing the first two vertices would run it back to 0.
    const float corners[5][2] = {{-Half, Half}, {Half, Half}, {Half, -Half}, {-Half, -Half}, {-Half, Half}};
    std::array<SkyVertex, SkyVertexCount> walls{};
    for (int i = 0; i < 5; ++i)
    {
        const float u = 0.25f * static_cast<float>(i);
        walls[2 * i] = {corners[i][0], -Half, corners[i][1], u, lower};
        walls[2 * i + 1] = {corners[i][0], Half, corners[i][1], u, upper};
    }
    return walls;
}

xObject* MakeBox(xDirectX& device, const std::filesystem::path& texture, float lower, float upper)
{
    xObject* box = device.NewObject();
    const std::array<SkyVertex, SkyVertexCount> walls = Walls(lower, upper);
    void* data = nullptr;
    // Zero means success in both calls. When either fails, the box is still returned, without its
    // vertices written.
    if (box->CreateVertexBuffer(SkyVertexCount, sizeof(SkyVertex), SkyFormat) == 0 &&
        box->LockBuffer(data, -1) == 0 && data != nullptr)
    {
        std::memcpy(data, walls.data(), sizeof walls);
        box->UnlockBuffer(-1);
    }
    box->SetPrimitiveType(static_cast<int>(gfx::PrimitiveType::TriangleStrip))->SetPrimitiveCount(SkyTriangles);
    // A missing texture leaves the box plain.
    if (!texture.empty())
        box->SetTexture(texture.string(), "sky", 0);
    return box;
}

} // namespace

std::filesystem::path SkyTexturePath(const std::string& name)
{
    const std::filesystem::path folder = platform::ProgramFolder();
    if (folder.empty() || name.empty())
        return {};
    return RegularFileUnder(folder / "sky", name).value_or(std::filesystem::path());
}

cSkyBoxes::~cSkyBoxes()
{
    Delete();
}

void cSkyBoxes::Delete()
{
    for (xObject** box : {&day_, &twilight_, &night_})
    {
        delete *box;
        *box = nullptr;
    }
}

void cSkyBoxes::MarkReleased()
{
    if (day_ != nullptr)
        day_->MarkReleased();
}

bool cSkyBoxes::Create(xDirectX& device, const TextureSource& texture, const std::function<void()>& stopWorker)
{
    // Comes before the device check, so released boxes are deleted even when there is no device to
    // make new ones; Create then returns false and Update draws nothing.
    if (day_ != nullptr && day_->IsReleased())
    {
        stopWorker();
        Delete();
    }
    if (day_ != nullptr)
        return true;
    if (device.GetDevice() == nullptr)
        return false;
    const std::filesystem::path file = texture();
    // The larger v goes to the foot of the wall: day takes v 0.25 to 0.5, twilight 0.5 to 0.75 and
    // night 0.75 to 1.0.
    day_ = MakeBox(device, file, 0.5f, 0.25f);
    twilight_ = MakeBox(device, file, 0.75f, 0.5f);
    night_ = MakeBox(device, file, 1.0f, 0.75f);
    return true;
}

void cSkyBoxes::Update(xDirectX& device, const TextureSource& texture, const std::function<void()>& stopWorker,
                       int minutesOfDay, int start, int end)
{
    if (!Create(device, texture, stopWorker))
        return;
    // A return added between here and the closing call would leave overlay mode on for later
    // drawing.
    device.SetOverlayMode(true);
    const SkyWeights weights = SkyWeightsAt(minutesOfDay, start, end);
    double x = 0.0, y = 0.0, z = 0.0;
    device.GetCameraPosition(x, y, z);
    const double dayTurn = DaySkyTurn(minutesOfDay);
    const std::array<std::pair<xObject*, std::pair<int, double>>, 3> boxes = {{
        {day_, {weights.day, dayTurn}},
        {twilight_, {weights.twilight, dayTurn}},
        {night_, {weights.night, NightSkyTurn(minutesOfDay)}},
    }};
    for (const auto& [box, setting] : boxes)
    {
        box->SetPosition(x, y, z)->SetRotation(0.0, setting.second, 0.0);
        if (setting.first != 0)
            box->Render(setting.first, nullptr, nullptr, false, 0.0f);
    }
    device.SetOverlayMode(false);
}
