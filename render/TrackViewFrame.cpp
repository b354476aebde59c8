#include "render/TrackView.h"

#include "app/ProgramSettings.h"
#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "common/ProgramLog.h"
#include "library/LibraryIndex.h"
#include "platform/core/Clock.h"
#include "platform/core/Host.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"
#include "render/CachedModel.h"
#include "render/D3DLabelList.h"
#include "render/Device.h"
#include "render/DiagnosticSwitches.h"
#include "render/DisplaySwitchOverlays.h"
#include "render/GeometryTask.h"
#include "render/LinkDrawing.h"
#include "render/LinkGeometry.h"
#include "render/PassTimingList.h"
#include "render/RenderObject.h"
#include "render/TrainOverlays.h"
#include "render/ViewWindow.h"
#include "terrain/SceneryItem.h"
#include "terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

namespace
{

// Position, normal and one texture coordinate pair.
constexpr std::uint32_t PlaneFormat = 0x112;
constexpr int PlaneStride = 32;
constexpr int PlaneRows = 50;
constexpr int PlaneVertices = 5212;
constexpr float GrassTile = 100.0f;
constexpr float WaterTile = 5000.0f;

struct PlaneVertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(PlaneVertex) == PlaneStride);

// Whether a plane's bounding box placed at `at` lies wholly outside the view
// volume (all its corners beyond one of its sides), so that drawing it would
// colour no pixel. Most tiles of the ground planes lie outside the view, and
// each costs the graphics driver all its vertices however little of it shows.
bool OutsideView(const xObject& plane, const platform::gfx::Vector3& at, const platform::gfx::Matrix& viewProjection)
{
    // Bits of the six sides: x < -w, x > w, y < -w, y > w, z < 0, z > w.
    unsigned everyCornerBeyond = 0x3F;
    for (const platform::gfx::Vector3& corner : plane.GetBoxCorners())
    {
        const platform::gfx::Vector3 p = corner + at;
        float clip[4];
        for (int c = 0; c < 4; ++c)
            clip[c] = p.x * viewProjection[0][c] + p.y * viewProjection[1][c] + p.z * viewProjection[2][c] +
                      viewProjection[3][c];
        const float w = clip[3];
        const unsigned beyond = (clip[0] < -w ? 0x01u : 0u) | (clip[0] > w ? 0x02u : 0u) |
                                (clip[1] < -w ? 0x04u : 0u) | (clip[1] > w ? 0x08u : 0u) |
                                (clip[2] < 0 ? 0x10u : 0u) | (clip[2] > w ? 0x20u : 0u);
        everyCornerBeyond &= beyond;
        if (everyCornerBeyond == 0)
            return false;
    }
    return true;
}

} // namespace

void CTrackView::InitD3D(int)
{
    textureMemoryLowest_ = 1410065407;
    textureMemoryHighest_ = 100;
    if (window_ == nullptr)
        platform::ShowMessage("Window handle error");
    // A window not shown yet cannot be drawn into: the device is made when
    // it shows.
    platform::gfx::Surface* surface = window_ != nullptr ? window_->GetSurface() : nullptr;

    if (!device_ && surface != nullptr)
    {
        device_ = std::make_unique<xDirectX>();
        platform::SettingsStore& settings = platform::ProgramSettingsStore();
        const bool soft = settings.GetInt("DX9", "SoftVP", 0) != 0;
        device_->SetSoftwareVertexProcessing(soft);
        if (device_->Create(*deviceFactory_, surface) == platform::gfx::result::Fail)
        {
            // The failed device stays: the message is not shown again.
            platform::ShowMessage("Error creating DX9");
            return;
        }
        if (device_->GetSoftwareVertexProcessing() && !soft)
        {
            platform::ShowMessage(
                "Cannot enable hardware vertex processing:  switching to software vertex processing");
            settings.SetInt("DX9", "SoftVP", 1);
        }
        if (ProgramSettings.bDisableTween == 0 && !device_->SupportsTweening())
        {
            platform::ShowMessage("Graphic device does not support tweening:  Disabling tweening");
            ProgramSettings.bDisableTween = 1;
            settings.SetInt("D3D", "bDisableTween", 1);
        }
        // The hardness stored by the preferences lights the first frames.
        xDirectX::SetLightHardness(ProgramSettings.LightHardness);
        SetFogColourByTime();
        // The first device looks down on the layout.
        camera_.mode = ViewCamera::Plan;
    }
    if (device_)
    {
        std::string status;
        if (!device_->GetStatusText(status))
            platform::ShowMessage(status);
        device_->UpdateProjection();
        SetSunByTime();
    }
    // Whatever was listed belongs to the device that went.
    scenePasses_.Clear();
    // A resize or a new arrangement of the bars, which a lever or the
    // block instrument brings about as trains halt and the simulation
    // pauses, leaves the signalman in the box.
    const bool inBox = camera_.mode == ViewCamera::LeverFrame && activeLeverFrame_ != nullptr;
    if (followedTrain_ == nullptr && !inBox)
        SetCameraMode('5', 0, 0);
}

void CTrackView::D3DResize()
{
    LogTracePoint("CTrackView::D3DResize()", __LINE__);
    linkBuildQueue_.ClearBuildQueues();
    platform::gfx::Surface* surface = window_ != nullptr ? window_->GetSurface() : nullptr;
    if (device_ && surface != nullptr && surface->Width() > 0 && surface->Height() > 0)
    {
        StopWorker();
        // The blocks' buffers go with the reset.
        if (document_)
            document_->ClearTreeBlocks();
        device_->ResetDevice(surface);
        // The reset let go of every link's buffers: what the view showed is
        // gone until a frame has queued the links again, and the reset may
        // come from the timer, with no paint on its way.
        frameSinceBuild_ = false;
        Invalidate();
        // A reset device projects in perspective again.
        if (camera_.mode == ViewCamera::Plan)
            device_->SetOrthoProjection(camera_.distance);
        SetSunByTime();
    }
    LogTracePoint("/CTrackView::D3DResize()", __LINE__);
}

void CTrackView::OnDraw()
{
    RenderFrame();
}

void CTrackView::RenderFrame()
{
    if (!device_ || device_->GetDevice() == nullptr)
        return;
    const platform::Clock& clock = platform::CurrentClock();
    device_->SetCameraPosition(camera_.eye[0] - renderOrigin_[0], camera_.eye[1] - renderOrigin_[1],
                               camera_.eye[2] - renderOrigin_[2]);
    const std::int64_t started = clock.HighResolutionCounter();
    blockPassOptions_.store({IsShowScenery(), document_ && document_->IsSuspended()}, std::memory_order_release);
    if (!worker_.IsRunning())
        worker_.Start(device_.get());

    // The frame clears to the sky colour the sun was last set to.
    device_->BeginFrame();
    UpdateSky();
    grassHeight_ = std::min(grassHeight_, camera_.eye[1] - 5.0f);
    CreateGrassPlane();
    CreateWaterPlane();
    device_->SetDarkness(0);
    device_->SetFillLight(0);
    DrawGroundPlanes();
    if (document_ != nullptr)
        scenePasses_.RenderScene(*this, *document_);
    DrawOverlay();

    const std::uint64_t memory = device_->GetAvailableTextureMemory();
    textureMemoryLowest_ = std::min(textureMemoryLowest_, memory);
    textureMemoryHighest_ = std::max(textureMemoryHighest_, memory);
    resourcePercentage_ = static_cast<int>(memory / std::max<std::uint64_t>(textureMemoryHighest_ / 100, 1));
    DrawStats();
    DrawTrainOverlays(*this);
    AddShuntAssignmentLabels(*this);
    OutlineSelectedArea();
    if (document_ != nullptr && options_.toDoMarkers != 0)
        document_->DrawToDoMarkers(*this);
    AddPointerLabelsToFrame();
    if (labels_)
        RenderLabels(*labels_, *device_);

    if (device_->EndFrame() == platform::gfx::result::Ok)
        frameRate_.Presented();
    frameTime_ = clock.HighResolutionCounter() - started;
    xDirectX::PollJoystick();
    frameSinceBuild_ = true;
}

void CTrackView::ForgetLink(cLink* link)
{
    scenePasses_.Forget(link);
    linkBuildQueue_.UnqueueLinkBuild(link);
}

void CTrackView::RebuildLink(cLink* link)
{
    ReplaceLinkRenderObjects(*link, *this);
}

void CTrackView::ForgetNode(cNode* node)
{
    if (selectedNode_ == node)
        selectedNode_ = nullptr;
    if (hoverNode_ == node)
        hoverNode_ = nullptr;
}

bool CTrackView::ProcessLinkBuilds()
{
    // Links the editing commands changed are drawn anew; their old drawing
    // stays until then.
    if (document_ != nullptr)
    {
        for (cLink* link : document_->TakeLinkRebuilds())
            RebuildLink(link);
    }
    LinkBuildSettings settings;
    settings.device = device_.get();
    settings.showOhle = IsShowOhle();
    settings.disableTween = ProgramSettings.bDisableTween != 0;
    settings.resourcePercentage = resourcePercentage_;
    std::optional<xCachedModelMaker> models;
    if (device_)
    {
        // Sleepers, masts and arms are copied from library models' drawings.
        models.emplace(*device_);
        settings.modelObject = [&models](cLibraryEntry& entry) -> xObject*
        {
            auto* drawing = static_cast<xCachedModel*>(entry.GetObject(*models));
            return drawing != nullptr ? &drawing->GetRoot() : nullptr;
        };
        settings.findSceneryModel = [](const std::string& name) { return SceneryIndex.FindModel(name); };
        settings.sceneryItemModel = [this](const cSceneryItem& item) -> cLibraryEntry*
        { return document_ ? SceneryIndex.FindModel(item.GetTypeName(*document_)) : nullptr; };
    }
    const bool building = linkBuildQueue_.Process(
        resourcePercentage_, [&settings](cLink& link) { BuildLinkGeometry(link, settings); },
        [this](cLink& link) { return CheckLinkDiscard(link, *this); });
    const bool tasksFinished = worker_.TakeFinishedTasks();
    if (building)
        frameSinceBuild_ = false;
    if (building || tasksFinished)
        Invalidate();
    return building;
}

bool CTrackView::IsSceneSettled() const
{
    if (!frameSinceBuild_ || linkBuildQueue_.GetBuildQueueCount() != 0 || !device_)
        return false;
    // A task is handed over when its object is drawn: none left means the
    // worker is idle and the last frame showed what it built.
    const std::lock_guard lock(device_->GetObjectListMutex());
    for (const xObject* object = device_->GetFirstObject(); object != nullptr; object = object->GetListNext())
    {
        if (object->HasTask())
            return false;
    }
    return true;
}

void CTrackView::AddLabel(std::unique_ptr<cD3DLabel> label)
{
    if (labels_)
        labels_->Add(std::move(label));
}

// The Select Area tool's rectangle on the ground, each edge whose two
// corners are on screen.
void CTrackView::OutlineSelectedArea()
{
    constexpr int SelectArea = 5;
    if (toolMode_ != SelectArea || selectedArea_[0] <= 0.0f || document_ == nullptr)
        return;
    const auto [x1, x2, y1, y2] = selectedArea_;
    const std::array<std::array<float, 2>, 4> corners = {{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}};
    std::array<std::array<int, 2>, 4> screen{};
    std::array<bool, 4> shown{};
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        float height = 0.0f;
        document_->GetTerrainHeight(corners[i][0], corners[i][1], height);
        float depth = 0.0f;
        shown[i] = ProjectToScreen(corners[i][0], corners[i][1], height, screen[i][0], screen[i][1], depth);
    }
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        const std::size_t next = (i + 1) % corners.size();
        if (!shown[i] || !shown[next])
            continue;
        AddLabel(LineLabel(screen[i][0], screen[i][1], screen[next][0], screen[next][1], 0xFFFF00FF));
    }
}

void CTrackView::DrawGroundPlanes()
{
    platform::gfx::Device* device = device_ ? device_->GetDevice() : nullptr;
    if (device == nullptr)
        return;
    const platform::gfx::Matrix viewProjection = platform::gfx::Multiply(
        device->GetTransform(platform::gfx::TransformKind::View),
        device->GetTransform(platform::gfx::TransformKind::Projection));
    const auto inView = [&viewProjection](xObject& plane, float x, float y, float z)
    {
        return plane.ComputeBoundingBox(false) != 0 || !OutsideView(plane, {x, y, z}, viewProjection);
    };
    if (grassPlane_ != nullptr && document_ != nullptr && document_->GetShowGroundPlane())
    {
        for (int i = -5; i < 5; ++i)
        {
            for (int j = -5; j < 5; ++j)
            {
                if (!inView(*grassPlane_, GrassTile * i, grassHeight_, GrassTile * j))
                    continue;
                grassPlane_->SetPosition(GrassTile * i, grassHeight_, GrassTile * j);
                grassPlane_->Render(-1, nullptr, nullptr, false, 0.0f);
            }
        }
    }
    if (waterPlane_ != nullptr && document_ != nullptr && document_->GetSeaPlane())
    {
        const float fx = camera_.eye[0] - std::trunc(camera_.eye[0] / WaterTile) * WaterTile;
        const float fz = camera_.eye[2] - std::trunc(camera_.eye[2] / WaterTile) * WaterTile;
        for (int i = -1; i <= 1; ++i)
        {
            for (int j = -1; j <= 1; ++j)
            {
                if (!inView(*waterPlane_, WaterTile * i - fx, document_->GetSeaPlaneLevel(), WaterTile * j - fz))
                    continue;
                waterPlane_->SetPosition(WaterTile * i - fx, document_->GetSeaPlaneLevel(),
                                         WaterTile * j - fz);
                waterPlane_->Render(-1, nullptr, nullptr, false, 0.0f);
            }
        }
    }
}

void CTrackView::CreateGrassPlane()
{
    RefreshGroundPlane(grassPlane_, GrassTile, 5.0f, 1.0f, "grass.bmp", "grass");
}

void CTrackView::CreateWaterPlane()
{
    RefreshGroundPlane(waterPlane_, WaterTile, 25.0f, 10.0f, "water.bmp", "water");
}

// A plane a device reset released is made anew.
void CTrackView::RefreshGroundPlane(xObject*& plane, float tile, float repeats, float normalY,
                                    const char* file, const char* name)
{
    if (plane != nullptr && plane->IsReleased())
    {
        StopWorker();
        delete plane;
        plane = nullptr;
    }
    if (plane == nullptr)
        plane = MakeGroundPlane(tile, repeats, normalY, file, name);
}

// One strip of 51 rows a tile wide, the texture repeated `repeats` times
// across it.
xObject* CTrackView::MakeGroundPlane(float tile, float repeats, float normalY, const char* file,
                                     const char* name)
{
    xObject* plane = device_->NewObject();
    if (plane->CreateVertexBuffer(PlaneVertices, PlaneStride, PlaneFormat) != 0)
        return plane;
    void* data = nullptr;
    if (plane->LockBuffer(data, -1) != 0 || data == nullptr)
        return plane;
    auto* vertices = static_cast<PlaneVertex*>(data);
    int written = 0;
    const float step = tile / PlaneRows;
    const float uvStep = repeats / PlaneRows;
    for (int s = 0; s <= PlaneRows; ++s)
    {
        for (int k = 0; k <= PlaneRows; ++k)
        {
            vertices[written++] = {(s + 1) * step, -0.5f, k * step,         0,
                                   normalY,        0,     (s + 1) * uvStep, k * uvStep};
            vertices[written++] = {s * step, -0.5f, k * step, 0, normalY, 0, s * uvStep, k * uvStep};
        }
    }
    plane->UnlockBuffer(-1);
    plane->SetVertexCount(written);
    plane->SetPrimitiveCount(written - 2);
    plane->SetPrimitiveType(static_cast<int>(platform::gfx::PrimitiveType::TriangleStrip));
    plane->SetTexture(GetProgramFolder() + "\\Textures\\" + file, name, 0);
    return plane;
}

void CTrackView::DrawStats()
{
    if (!device_ || device_->GetDevice() == nullptr)
        return;
    constexpr std::uint32_t Yellow = 0xFFFFFF00;
    int y = 22;
    const auto line = [this, &y](int x, std::uint32_t colour, const std::string& text)
    {
        device_->DrawText(x, y, colour, text);
        y += 20;
    };
    if (Diagnostics::TimingList)
    {
        PassTimings timings{};
        for (int pass = 0; pass < ScenePasses::Count; ++pass)
            timings[static_cast<std::size_t>(pass)] =
                scenePasses_.GetTiming(static_cast<ScenePasses::Pass>(pass));
        for (const PassTimingLine& timing : PassTimingList(timings))
            line(800, timing.colour, timing.text);
        y = 22;
    }
    if (!statisticsShown_)
        return;
    line(400, Yellow, platform::Format("xObjects: %04d", device_->GetObjectCount()));
    line(400, Yellow, platform::Format("DEL queue: %04d", linkBuildQueue_.GetDeleteQueueCount()));
    line(400, Yellow, platform::Format("Lnk Queue: %04d", linkBuildQueue_.GetBuildQueueCount()));
    line(400, Yellow, platform::Format("xPrimitives: %d", device_->GetDrawnCount()));
    line(400, Yellow, platform::Format("xTextures: %d", device_->GetTextureCache().CountLoaded()));
    line(400, Yellow, platform::Format("xLights: %d", device_->GetLightCount()));
    line(400, Yellow, platform::Format("pTT: %d", PendingGeometryTasks()));
    line(400, Yellow, platform::Format("FPS %.1lffps", frameRate_.FramesPerSecond()));
    line(400, Yellow, platform::Format("Labels %d", labels_ ? labels_->GetCount() : 0));
    cTerrain* terrain = document_ != nullptr ? document_->GetTerrain() : nullptr;
    line(400, Yellow,
         platform::Format("TerrainBlocks %d/%d", scenePasses_.GetTerrainBlocksDrawn(),
                          terrain != nullptr ? static_cast<int>(terrain->GetBlocks().Count()) : 0));
    y = 22;
    line(1000, Yellow,
         platform::Format("TexMem free: %d", static_cast<int>(device_->GetAvailableTextureMemory())));
    line(1000, Yellow, platform::Format("TexMem  max: %d", static_cast<int>(textureMemoryHighest_)));
    line(1000, Yellow, platform::Format("TexMem  min: %d", static_cast<int>(textureMemoryLowest_)));
    // Red while memory is short, turning white as it frees up.
    line(1000, 0xFFFF0000u + 0x202u * static_cast<std::uint32_t>(resourcePercentage_ % 128),
         platform::Format("Resource   : %d%%", resourcePercentage_));
    if (Diagnostics::DetailedStatistics)
    {
        line(1000, Yellow, platform::Format("Links queued: %d", linkBuildQueue_.GetBuildQueueCount()));
        line(1000, Yellow, platform::Format("Links handed: %d", linkBuildQueue_.GetHandOffCount()));
        line(1000, Yellow, platform::Format("Deletes queued: %d", linkBuildQueue_.GetDeleteQueueCount()));
    }
}
