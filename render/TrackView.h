#pragma once

#include "render/CabHotspot.h"
#include "render/DriveReport.h"
#include "render/LayoutView.h"
#include "render/LinkBuildQueue.h"
#include "render/ScenePasses.h"
#include "render/SkyBoxes.h"
#include "render/SmokePuff.h"
#include "render/TickRate.h"
#include "render/ViewCamera.h"
#include "render/ViewOptions.h"
#include "render/ViewWorker.h"
#include "terrain/BlockUpdates.h"

#include "platform/gfx/Device.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class cD3DLabelList;
class cLeverFrame;
class cLink;
class cNode;
struct cD3DLabel;
class cTrackDoc;
class ViewWindow;
class xDirectX;
class xObject;

// The program's 3D view of the layout: it owns the device object, runs the
// main loop from its window's timer, holds the camera and the state of the
// view's options and tools. It knows its window only as a ViewWindow, so
// the whole view runs without a display in tests.
class CTrackView final : public LayoutView
{
public:
    // Mouse capture states.
    enum class Drag : std::uint8_t
    {
        None = 0,
        Node = 1,
        Scenery = 2,
        SceneryMarker = 3,
        CabLever = 4,
    };

    // Makes devices for the window; the program's default is the GL back
    // end, tests hand in a recording one.
    explicit CTrackView(cTrackDoc* document, platform::gfx::DeviceFactory* deviceFactory = nullptr);
    ~CTrackView() override;
    CTrackView(const CTrackView&) = delete;
    CTrackView& operator=(const CTrackView&) = delete;

    // The window the view shows in; none while it has no window. The
    // device draws into the window and goes with it.
    void SetWindow(ViewWindow* window);
    ViewWindow* GetWindow() const { return window_; }

    cTrackDoc* GetDocument() const { return document_; }
    xDirectX* GetDevice() const override { return device_.get(); }

    // --- lifecycle ---
    void Init() override;
    void ReleaseAll() override;
    void StopWorker() override { worker_.Stop(); }
    void ForgetLink(cLink* link) override;
    ViewWorker& GetWorker() { return worker_; }
    LinkBuildQueue& GetLinkBuildQueue() { return linkBuildQueue_; }
    ScenePasses& GetScenePasses() { return scenePasses_; }
    // One tick of the link build queue: builds waiting links and frees
    // what was discarded. Asks for a frame while links wait and after the
    // worker finished tasks, which are handed over when drawn. True while
    // links wait.
    bool ProcessLinkBuilds();
    // A frame was drawn since the last build and the worker has no task
    // left: what the view shows is complete.
    bool IsSceneSettled() const;

    // --- the main loop ---
    // Starts the timer when it is not running and measures the next time
    // step from now.
    void StartSimulation();
    // One tick of the view's timer.
    void OnTimer();
    void OnPause();
    void OnRun() override;
    void PauseSimulation() override { OnPause(); }
    void RunSimulation() override { paused_ = false; }
    bool IsPaused() const override { return paused_; }
    bool IsFastForwarding() const override { return fastForwarding_; }
    void SetFastForwarding(bool on) { fastForwarding_ = on; }
    // "1x", "2x", "5x".
    void SetSpeedFactor(int factor) { speedFactor_ = factor; }
    int GetSpeedFactor() const { return speedFactor_; }
    // "Run train to distance": pause once the followed train passes
    // `target` metres from the zero point.
    void RunToDistance(float target);
    // While the step runs, a box it opens lets the toolkit deliver timer
    // ticks; those ticks neither step nor autosave.
    bool IsInStep() const { return stepDepth_ > 0; }
    int GetResizeCountdown() const { return resizeCountdown_; }
    const TickRate& GetTickRate() const { return tickRate_; }

    // --- device and frame ---
    void InitD3D(int flag) override;
    void D3DResize();
    // The view's paint: one frame.
    void OnDraw();
    void RenderFrame();
    void CreateGrassPlane();
    void CreateWaterPlane();
    void DrawStats();
    void SetStatisticsShown(bool on) { statisticsShown_ = on; }
    bool IsStatisticsShown() const { return statisticsShown_; }
    // An overlay item for the frame being drawn; the frame empties the list.
    void AddLabel(std::unique_ptr<cD3DLabel> label);
    cD3DLabelList* GetLabelList() const { return labels_.get(); }
    // The Select Area tool's corners: x1, x2, y1, y2.
    void SetSelectedArea(const std::array<float, 4>& corners) { selectedArea_ = corners; }
    std::array<float, 4> GetSelectedArea() const override { return selectedArea_; }
    // The sun, the fog and the sky follow the layout's clock.
    void UpdateDaylight(int flag) override;
    void SetSunByTime();
    void SetFogColourByTime();
    void UpdateSky();
    void Repaint() override { Redraw(); }
    int Redraw();
    std::uint32_t GetFogColour() const { return options_.fogColour; }

    // --- cameras ---
    void SetCameraMode(int key, int flags, int repeat);
    void SetCamera(float x, float height, float y, float dx, float dheight, float dy);
    void PlaceLeverFrameCamera();
    void PanLeverFrameCamera(float along, float across);
    void UpdateRunbyCamera(float x, float height, float y, const void* vehicle);
    void ResetRunbyDistance();
    void SelectChaseCamera() override;
    // The layout point under a window point: plan x, plan y, height.
    int ScreenToGround(int screenX, int screenY, float& x, float& y, float& height);
    bool WorldToScreen(float x, float y, float height, int& screenX, int& screenY) const;
    bool ProjectToScreen(float x, float y, float height, int& screenX, int& screenY, float& depth) const;
    bool IsVisibleWithin(float x, float y, float height, float distance) const;
    const ViewCamera& GetCamera() const { return camera_; }
    int GetCabViewMode() const { return camera_.mode; }
    void SetCabViewMode(int mode) { camera_.mode = static_cast<std::uint8_t>(mode); }
    void GetCameraPosition(float& x, float& height, float& y) const;
    void GetCameraTarget(float& x, float& height, float& y) const;
    void GetCameraDistance(float& distance) const { distance = camera_.distance; }
    // The render origin all positions handed to the device are taken from.
    const std::array<float, 3>& GetRenderOrigin() const override { return renderOrigin_; }
    // Plan x, height, plan y; a preview draws round its own origin.
    void SetRenderOrigin(const std::array<float, 3>& origin) { renderOrigin_ = origin; }

    // --- window messages and input (Windows key codes and flags) ---
    void OnSize(int clientWidth, int clientHeight, int windowWidth, int windowHeight);
    void OnActivateView(bool byAnotherView);
    void OnPaint();
    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnLButtonDblClk(int x, int y);
    void OnRButtonUp(int x, int y);
    void OnContextMenu(int x, int y);
    void OnKeyDown(int key, int repeat, int flags);
    void OnKeyUp(int key);
    void OnVScroll(int code);
    void OnHScroll(int code);
    // From the editing tools' mouse move.
    void SetSteering(bool active, float horizontalRate, float verticalRate);
    CabHotspots& GetCabHotspots() { return cabHotspots_; }
    void ClearCabHotspots() { cabHotspots_.count = 0; }
    Drag GetDragState() const { return dragState_; }
    // Exhaust puffs, stepped every tick and drawn by the smoke pass.
    SmokePuffs& GetSmokePuffs() { return smokePuffs_; }
    DriveReport& GetDriveReport() { return driveReport_; }

    // --- placement helpers ---
    void SetViewCentre(float x, float y, float height) override;
    const std::array<float, 3>& GetFocusPoint() const { return focus_; }
    void OnMove(int, int) override {}
    const std::array<float, 2>& GetLastClickedPoint() const { return lastClicked_; }
    // Marker 1 or 2, set on a node's plan position; x is -1 while unset.
    std::array<float, 2> GetMarker(int which) const override { return markers_[which == 2 ? 1 : 0]; }
    void SetMarker(int which, float x, float y) { markers_[which == 2 ? 1 : 0] = {x, y}; }

    // --- state other subsystems read ---
    const ViewOptions& GetOptions() const { return options_; }
    ViewOptions& Options() { return options_; }
    bool IsShowTerrain() const { return options_.showTerrain != 0; }
    bool IsShowScenery() const { return options_.showScenery != 0; }
    bool IsShowOhle() const { return options_.showOhle != 0; }
    bool IsShowLabels() const { return options_.labels != 0; }
    bool IsAlertPopupsEnabled() const override { return alertPopups_ != 0; }
    int GetToolMode() const override { return toolMode_; }
    void SetToolMode(int mode) override { toolMode_ = mode; }
    cNode* GetCurrentNode() const override { return selectedNode_; }
    cLink* GetSelectedLink() const { return selectedLink_; }
    CTrain* GetFollowedTrain() const override { return followedTrain_; }
    std::array<float, 3> GetCameraEye() const override { return camera_.eye; }
    bool IsCabCamera() const override { return camera_.mode == ViewCamera::Cab; }
    // "Set Shunt Move": sends the followed train through the signals ahead
    // to the point last clicked, or drops the move that is pending. See
    // TrackViewShuntMove.cpp.
    void SetShuntMove();
    // The command is checked while a move is pending, and offered then or
    // while a train is followed and a node or link is selected.
    void OnUpdateSetShuntMove(bool& enabled, bool& checked) const;
    void ClearShuntMove();
    const std::array<float, 3>& GetShuntMovePoint() const { return shuntMovePoint_; }
    void SetFollowedTrain(CTrain* train) override;

    void SetCabInstruction(const std::string& text) override { cabInstruction_ = text; }
    float GetSnapRadius() const override { return 0.0f; }
    const TrackLayingSettings& GetTrackLayingSettings() const override { return trackLayingSettings_; }
    void SetTrackLayingSettings(const TrackLayingSettings& settings) override
    {
        trackLayingSettings_ = settings;
    }
    bool IsLayoutMapOpen() const override { return false; }
    void InvalidateLayoutMap() override {}

    // --- lever frames --- See TrackViewLeverFrame.cpp.
    cLeverFrame* GetActiveLeverFrame() const override { return activeLeverFrame_; }
    // The frame becomes the view's active one and opens for working; the
    // view stops following a train and looks at the frame's signal box.
    // None closes the active frame.
    void OpenLeverFrame(cLeverFrame* frame, int mode) override;
    // The camera stands in the signal box, moved by the pan offsets, and
    // looks along its yaw and pitch.
    void PlaceCameraInLeverFrame();

private:
    void Invalidate();
    void StepSimulation(float dt);
    void ApplyJoystick();
    void LookAroundCab(float dt);
    void ShowStatusPanes();
    void CheckRunToDistance();
    void KeepScreenSaverAway();
    void ApplyCameraKey(int key, int repeat);
    void PlaceCameraForMode();
    void ShowCompass();
    void DeleteGroundAndSky();
    void RefreshGroundPlane(xObject*& plane, float tile, float repeats, float normalY, const char* file,
                            const char* name);
    xObject* MakeGroundPlane(float cellSize, float repeats, float normalY, const char* file,
                             const char* name);
    void DrawGroundPlanes();
    void OutlineSelectedArea();
    void ReleaseCapture();

    cTrackDoc* document_;
    platform::gfx::DeviceFactory* deviceFactory_;
    std::unique_ptr<platform::gfx::DeviceFactory> ownDeviceFactory_;
    ViewWindow* window_ = nullptr;
    std::unique_ptr<xDirectX> device_;
    xObject* grassPlane_ = nullptr;
    cSkyBoxes sky_;
    xObject* waterPlane_ = nullptr;

    ViewOptions options_;
    ViewCamera camera_;
    std::array<float, 3> renderOrigin_{0, 0, 0};
    std::array<float, 3> focus_{20000, 20000, 0};
    std::array<float, 2> previousFocus_{-1, -1};
    TrackLayingSettings trackLayingSettings_;

    // The loop.
    bool timerStarted_ = false;
    bool paused_ = false;
    int stepDepth_ = 0;
    std::uint32_t lastTickCount_ = 0;
    int speedFactor_ = 1;
    int resizeCountdown_ = -1;
    bool fastForwarding_ = false;
    TickRate tickRate_;
    bool runToDistance_ = false;
    float runToDistanceTarget_ = 0.0f;
    float runToDistancePrevious_ = 0.0f;
    std::int64_t lastScreenSaverMinute_ = -1;

    // Input.
    bool steeringActive_ = false;
    float steeringRates_[2] = {0, 0};
    bool ctrlHeld_ = false;
    bool shiftHeld_ = false;
    int toolMode_ = 0;
    Drag dragState_ = Drag::None;
    int draggedHotspot_ = -1;
    CabHotspots cabHotspots_;
    SmokePuffs smokePuffs_;
    DriveReport driveReport_;
    cNode* selectedNode_ = nullptr;
    cLink* selectedLink_ = nullptr;
    std::array<int, 2> mouseDown_{0, 0};
    std::array<float, 3> pressPoint_{0, 0, 0};
    std::array<float, 2> lastClicked_{0, 0};
    std::array<float, 2> markers_[2] = {{-1.0f, -1.0f}, {-1.0f, -1.0f}};
    std::array<int, 2> previousClicked_{0, 0};
    // Below 0 while no shunt move is pending.
    std::array<float, 3> shuntMovePoint_{-1.0f, -1.0f, 0.0f};
    bool fKeyFlag_ = false;
    std::int64_t fKeyStamp_ = 0;
    int alertPopups_ = 0;
    CTrain* followedTrain_ = nullptr;
    std::string cabInstruction_;

    // The frame.
    std::unique_ptr<cD3DLabelList> labels_;
    std::array<float, 4> selectedArea_{-1, -1, -1, -1};
    bool statisticsShown_ = false;
    float grassHeight_ = 0.0f;
    std::uint64_t textureMemoryLowest_ = 0;
    std::uint64_t textureMemoryHighest_ = 100;
    int resourcePercentage_ = 0;
    std::int64_t frameTime_ = 0;

    LinkBuildQueue linkBuildQueue_;
    ScenePasses scenePasses_;
    bool frameSinceBuild_ = false;
    // What the worker's block updates go by, as of the last frame.
    std::atomic<BlockPassOptions> blockPassOptions_{};
    cLeverFrame* activeLeverFrame_ = nullptr;
    // Last, so that it stops before anything it walks goes.
    ViewWorker worker_;
};
