#include "render/TrackView.h"

#include "app/DisplayRanges.h"
#include "app/ProgramSettings.h"
#include "app/StatusPanes.h"
#include "app/TrackDoc.h"
#include "common/ProgramLog.h"
#include "library/LibraryIndex.h"
#include "platform/core/Host.h"
#include "platform/gfx/gl/GlDevice.h"
#include "render/D3DLabelList.h"
#include "render/Device.h"
#include "render/RenderObject.h"
#include "render/ViewWindow.h"

#include <algorithm>

bool CameraChanged = false;

CTrackView::CTrackView(cTrackDoc* document, platform::gfx::DeviceFactory* deviceFactory)
    : document_(document), deviceFactory_(deviceFactory)
{
    if (deviceFactory_ == nullptr)
    {
        ownDeviceFactory_ = std::make_unique<platform::gfx::GlDeviceFactory>();
        deviceFactory_ = ownDeviceFactory_.get();
    }
    LogTracePoint("CTrackView::CTrackView()", __LINE__);
    Init();
    driveReport_.SetListener([this](const DriveReport&) { ShowDriveReport(); });
    worker_.SetPassHook(
        [this](xDirectX& device)
        {
            if (document_)
                UpdateBlocksAfterWalk(*document_, *this, device, blockPassOptions_.load(std::memory_order_acquire));
        });
}

CTrackView::~CTrackView()
{
    // The worker walks the render objects: it must be gone before any of
    // them is deleted.
    StopWorker();
    // The library's drawings of its models go while the device they were
    // made on is still there.
    StockIndex.ReleaseObjects();
    SceneryIndex.ReleaseObjects();
    ReleaseAll();
    // The device detaches whatever render objects are still listed.
    device_.reset();
}

void CTrackView::SetWindow(ViewWindow* window)
{
    if (window != window_ && device_)
    {
        StopWorker();
        DeleteGroundAndSky();
        device_.reset();
    }
    window_ = window;
}

platform::sound::SoundSlots* CTrackView::GetSoundSlots() const
{
    return device_ ? &device_->GetSound() : nullptr;
}

void CTrackView::Init()
{
    LogTracePoint("CTrackView::Init()", __LINE__);
    options_ = ViewOptions{};
    camera_.yaw = 0.0;
    camera_.pitch = 0.0;
    camera_.distance = 25.0f;
    camera_.heading = 0.0;
    camera_.trackVelocity = {0, 0, 0};
    focus_ = {20000, 20000, 0};
    previousFocus_ = {-1, -1};
    trackLayingSettings_ = TrackLayingSettings{};
    // Double track is laid as far apart as the preferences say until a
    // layout read from a file brings its own spacing; the tools step along
    // a line at the spacing, so a stored one of nothing would never end.
    trackLayingSettings_.doubleLineSpacing = static_cast<float>(std::clamp(
        static_cast<double>(ProgramSettings.TrackSpace), LeastDoubleLineSpacing, MostDoubleLineSpacing));
    speedFactor_ = 1;
    resizeCountdown_ = -1;
    paused_ = false;
    fastForwarding_ = false;
    runToDistance_ = false;
    steeringActive_ = false;
    ctrlHeld_ = false;
    shiftHeld_ = false;
    toolMode_ = 0;
    selectedNode_ = nullptr;
    selectedLink_ = nullptr;
    followedTrain_ = nullptr;
    // Nothing of a layout cleared or replaced is waited on or marked.
    shuntMovePoint_ = {-1.0f, -1.0f, 0.0f};
    markers_[0][0] = markers_[1][0] = -1.0f;
    selectedArea_[0] = selectedArea_[2] = -1.0f;
    overlayShown_ = false;
    ghostTrainMode_ = false;
    fKeyFlag_ = false;
    fKeyStamp_ = 0;
    alertPopups_ = 0;
    ClearCabHotspots();
    // The report was of a drive on the layout that has gone.
    driveReport_.Reset();
    reportWindow_.reset();
    labels_ = std::make_unique<cD3DLabelList>();
    ResetDisplayRanges();
    DeleteGroundAndSky();
    // A new layout runs, with no train followed.
    TellRunState();
    LogTracePoint("/CTrackView::Init()", __LINE__);
}

void CTrackView::ReleaseAll()
{
    StopWorker();
    // The document frees its links next: a tick after that would build,
    // check or free through what they held.
    linkBuildQueue_.Forget();
    scenePasses_.Clear();
    DeleteGroundAndSky();
    smokePuffs_.Clear();
}

void CTrackView::DeleteGroundAndSky()
{
    delete grassPlane_;
    grassPlane_ = nullptr;
    delete overlay_;
    overlay_ = nullptr;
    delete waterPlane_;
    waterPlane_ = nullptr;
    // A new layout builds its sky from its own texture.
    sky_.Delete();
}

void CTrackView::SetFollowedTrain(CTrain* train)
{
    if (train == followedTrain_)
        return;
    // A shunt move was set for the train followed until now, and the
    // status bar shows its speed or its wait until the next train followed
    // writes its own.
    ClearShuntMove();
    platform::CurrentHost().SetStatusText(StatusPane::IndexOf(StatusPane::TrainValuesId), "");
    followedTrain_ = train;
    // Run also sends a waiting followed train off.
    TellRunState();
}

void CTrackView::Invalidate()
{
    if (window_ != nullptr)
        window_->Invalidate();
}
