#pragma once

#include "app/CommandState.h"
#include "app/LayoutView.h"
#include "app/TreeBrush.h"
#include "render/CabHotspot.h"
#include "render/Daylight.h"
#include "render/DriveReport.h"
#include "render/FrameRate.h"
#include "render/LinkBuildQueue.h"
#include "render/ScenePasses.h"
#include "render/SettingTrainWindows.h"
#include "render/SkyBoxes.h"
#include "render/TickRate.h"
#include "render/TraceChart.h"
#include "render/ViewCamera.h"
#include "render/ViewCursor.h"
#include "render/ViewOptions.h"
#include "render/ViewWorker.h"
#include "terrain/draw/BlockUpdates.h"
#include "trains/SmokePuff.h"
#include "ui/PrintSetup.h"

#include "platform/gfx/Device.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct AreaOperation;
class cD3DLabelList;
class DigitiserWindow;
class cLeverFrame;
class cLibraryEntry;
class LayoutMapWindow;
class LibraryWindow;
class cLink;
class cNode;
class cSceneryItem;
struct cD3DLabel;
class cTrackDoc;
class FenceToolWindow;
class HedgerowWindow;
class TerrainSettingWindow;
class TrackSettingWindow;
class TrackLayingOptionsWindow;
class TrainRosterWindow;
class ViewWindow;
class xDirectX;
class xObject;
class wxWindow;
namespace platform
{
class Canvas;
class ViewMapping;
} // namespace platform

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
    platform::sound::SoundSlots* GetSoundSlots() const override;

    // --- lifecycle ---
    void Init() override;
    void ReleaseAll() override;
    void StopWorker() override { worker_.Stop(); }
    void ForgetLink(cLink* link) override;
    void ForgetNode(cNode* node) override;
    void RebuildLink(cLink* link) override;
    ViewWorker& GetWorker() { return worker_; }
    LinkBuildQueue& GetLinkBuildQueue() { return linkBuildQueue_; }
    void QueueObjectDelete(RenderChain object) override { linkBuildQueue_.QueueObjectDelete(std::move(object)); }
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
    void RunSimulation() override { SetPaused(false); }
    // Told whenever the simulation starts or stops, whatever started or
    // stopped it, and whenever Run or Pause may otherwise have become
    // offered or no longer offered: the main window's buttons and menu
    // follow.
    void SetRunStateListener(std::function<void()> listener) { runStateListener_ = std::move(listener); }
    bool IsPaused() const override { return paused_; }
    bool IsSimulationRunning() const override { return !paused_; }
    bool IsFastForwarding() const override { return fastForwarding_; }
    void EndRunAhead() override { fastForwarding_ = false; }
    void SetFastForwarding(bool on) { fastForwarding_ = on; }
    // "1x", "2x", "5x".
    void SetSpeedFactor(int factor) { speedFactor_ = factor; }
    int GetSpeedFactor() const { return speedFactor_; }
    // "Run train to distance": pause once the followed train passes
    // `target` metres from the zero point.
    void RunToDistance(float target);
    void CancelRunToDistance() { runToDistance_ = false; }
    bool IsRunningToDistance() const { return runToDistance_; }
    // While the step runs, a box it opens lets the toolkit deliver timer
    // ticks; those ticks neither step nor autosave.
    bool IsInStep() const { return stepDepth_ > 0; }
    int GetResizeCountdown() const { return resizeCountdown_; }

    // --- device and frame ---
    void InitD3D(int flag) override;
    void D3DResize();
    // The view's paint: one frame.
    void OnDraw();
    void RenderFrame();
    void CreateGrassPlane();
    void CreateWaterPlane();
    // The layout's current overlay plan, drawn under the layout while shown
    // (TrackViewOverlay.cpp); made anew from the document's current plan.
    void CreateOverlay();
    void SetOverlayShown(bool shown) { overlayShown_ = shown; }
    bool IsOverlayShown() const { return overlayShown_; }
    const xObject* GetOverlay() const { return overlay_; }
    void DrawOverlay();
    void DrawStats();
    void SetStatisticsShown(bool on) { statisticsShown_ = on; }
    bool IsStatisticsShown() const { return statisticsShown_; }
    // An overlay item for the frame being drawn; the frame empties the list.
    void AddLabel(std::unique_ptr<cD3DLabel> label);
    cD3DLabelList* GetLabelList() const { return labels_.get(); }
    // The Select Area tool's corners: x1, x2, y1, y2.
    void SetSelectionCorners(const std::array<float, 4>& corners) { selectedArea_ = corners; }
    std::array<float, 4> GetSelectionCorners() const override { return selectedArea_; }
    // The area record of the selected rectangle, with no operation switched
    // on; the rectangle's corners are put in order on the way.
    AreaOperation MakeAreaDescriptor();
    // The sun, the fog and the sky follow the layout's clock.
    void UpdateDaylight(int flag) override;
    void SetSunByTime();
    void SetFogColourByTime();
    void UpdateSky();
    // The next sky update makes the sky anew, from the layout's texture.
    void RebuildSky() { sky_.MarkReleased(); }
    // "Preferences" and "Layout Properties": each runs its sheet (ui/gui).
    void OnPreferences(wxWindow* parent);
    void OnLayoutProperties(wxWindow* parent);
    void Repaint() override { Redraw(); }
    int Redraw();
    std::uint32_t GetFogColour() const { return options_.fogColour; }

    // --- cameras ---
    void SetCameraMode(int key, int flags, int repeat);
    void SetCamera(float x, float height, float y, float dx, float dheight, float dy);
    void PlaceLeverFrameCamera();
    void PanLeverFrameCamera(float along, float across);
    void UpdateRunbyCamera(float x, float height, float y, const void* vehicle) override;
    // In the cab views the look angle of a cab with a look range turns the
    // other way.
    void OnTrainReversed(CTrain* train) override;
    void ResetRunbyDistance();
    void SelectChaseCamera() override;
    // The layout point under a window point: plan x, plan y, height.
    int ScreenToGround(int screenX, int screenY, float& x, float& y, float& height);
    bool WorldToScreen(float x, float y, float height, int& screenX, int& screenY) const override;
    bool ProjectToScreen(float x, float y, float height, int& screenX, int& screenY, float& depth) const;
    bool IsVisibleWithin(float x, float y, float height, float distance) const override;
    const ViewCamera& GetCamera() const { return camera_; }
    int GetCabViewMode() const { return camera_.mode; }
    void SetCabViewMode(int mode) { camera_.mode = static_cast<std::uint8_t>(mode); }
    void GetCameraPosition(float& x, float& height, float& y) const;
    void GetCameraTarget(float& x, float& height, float& y) const;
    // The plan views look straight down: nothing on the ground lies behind
    // their camera, however far from it.
    bool LooksStraightDown() const;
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
    // Opens the editor of what lies at the window point: the node's
    // property sheet, else the link's dialog. (0, 0) stands for the point
    // last clicked ("Edit Cell").
    void OnLButtonDblClk(int x, int y);
    // "Edit Cell" is offered over a node.
    bool HasNodeAtClick() const;
    void OnRButtonUp(int x, int y);
    void OnContextMenu(int x, int y);
    void OnKeyDown(int key, int repeat, int flags);
    void OnKeyUp(int key);
    // The window lost the keyboard: the Shift and Ctrl keys held are let go
    // elsewhere.
    void OnKeyboardLost();
    void OnVScroll(int code);
    void OnHScroll(int code);
    // Tab: the view fills the screen; Tab again or Escape gives it its
    // place back.
    bool IsFullScreen() const { return fullScreen_; }
    void SetFullScreen(bool on);
    // From the editing tools' mouse move.
    void SetSteering(bool active, float horizontalRate, float verticalRate);
    CabHotspots& GetCabHotspots() { return cabHotspots_; }
    void ClearCabHotspots() { cabHotspots_.count = 0; }
    Drag GetDragState() const { return dragState_; }
    // Exhaust puffs, stepped every tick and drawn by the smoke pass.
    SmokePuffs& GetSmokePuffs() { return smokePuffs_; }
    SmokePuffs* GetSmokePuffList() override { return &smokePuffs_; }
    DriveReport& GetDriveReport() { return driveReport_; }

    // --- placement helpers ---
    void SetViewCentre(float x, float y, float height) override;
    const std::array<float, 3>& GetFocusPoint() const { return focus_; }
    const std::array<float, 3>& GetViewCentre() const override { return focus_; }
    // The window's width and height are taken again.
    void OnMove(int x, int y) override;
    const std::array<int, 2>& GetWindowSize() const { return windowSize_; }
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
    void SetAlertPopupsEnabled(bool on) { alertPopups_ = on ? 1 : 0; }
    int GetToolMode() const override { return toolMode_; }
    // A new tool leaves the old one's pointer labels behind.
    void SetToolMode(int mode) override;
    cNode* GetCurrentNode() const override { return selectedNode_; }
    cLink* GetSelectedLink() const { return selectedLink_; }
    CTrain* GetFollowedTrain() const override { return followedTrain_; }
    std::array<float, 3> GetCameraEye() const override { return camera_.eye; }
    bool IsCabCamera() const override { return camera_.mode == ViewCamera::Cab; }
    bool IsTrainBoundCamera() const override { return camera_.mode == ViewCamera::TrainBound; }
    bool IsLeverFrameCamera() const override { return camera_.mode == ViewCamera::LeverFrame; }
    bool IsGhostTrainMode() const override { return ghostTrainMode_; }
    void SetGhostTrainMode(bool on) { ghostTrainMode_ = on; }
    void OnTrainChanged(CTrain* train) override;
    // "Set Shunt Move": sends the followed train through the signals ahead
    // to the point last clicked, or drops the move that is pending. See
    // TrackViewShuntMove.cpp.
    void SetShuntMove();
    // The command is checked while a move is pending, and offered then or
    // while a train is followed and a node or link is selected.
    void OnUpdateSetShuntMove(bool& enabled, bool& checked) const;
    void ClearShuntMove() override;
    bool IsShuntMovePending() const override { return shuntMovePoint_[0] > 0.0f; }
    const std::array<float, 3>& GetShuntMovePoint() const { return shuntMovePoint_; }
    void SetFollowedTrain(CTrain* train) override;

    void SetCabInstruction(const std::string& text) override { cabInstruction_ = text; }
    const std::string& GetCabInstruction() const override { return cabInstruction_; }
    float GetSnapRadius() const override { return 0.0f; }
    const TrackLayingSettings& GetTrackLayingSettings() const override { return trackLayingSettings_; }
    void SetTrackLayingSettings(const TrackLayingSettings& settings) override
    {
        trackLayingSettings_ = settings;
    }
    bool IsLayoutMapOpen() const override;
    void InvalidateLayoutMap() override;

    // --- the layout map and printing (TrackViewPlan.cpp) ---
    // The map window, made by the first "Map" and kept; none before.
    void SetLayoutMap(LayoutMapWindow* map) { layoutMap_ = map; }
    LayoutMapWindow* GetLayoutMap() const { return layoutMap_; }
    // Every node's links, and the trains that are neither road vehicles nor
    // stationary.
    void DrawMapInto(platform::Canvas& canvas, const platform::ViewMapping& mapping);
    void DrawTrainsOnMap(platform::Canvas& canvas, const platform::ViewMapping& mapping);

    // --- the map digitiser (TrackViewDigitiser.cpp) ---
    // The digitiser window while it is open; it forgets itself when it goes.
    void SetDigitiser(DigitiserWindow* digitiser) { digitiser_ = digitiser; }
    DigitiserWindow* GetDigitiser() const { return digitiser_; }
    // Over the digitiser's map: every node's links in the canvas's pen, then
    // the two markers ringed; and the live ground's user points.
    void DrawMapWithMarkers(platform::Canvas& canvas, const platform::ViewMapping& mapping);
    void DrawTerrainPoints(platform::Canvas& canvas, const platform::ViewMapping& mapping);
    // Sets up the view's print settings (made at the first print and kept),
    // the Select Area tool's rectangle as the area, pauses the simulation
    // and runs the setup dialog; false when it was cancelled, the
    // simulation running again as it did.
    bool OnPreparePrinting(const std::function<bool(PrintSetup&)>& runDialog);
    // The page's size in device pixels gives the scale and the page count,
    // which it answers.
    int OnBeginPrinting(int deviceWidth, int deviceHeight);
    void OnPrint(platform::Canvas& canvas, const PrintInfo& info);
    // Runs the simulation again when the print paused it; once.
    void OnEndPrinting();
    const std::optional<PrintSetup>& GetPrintSetup() const { return printSetup_; }

    // --- mouse tools (TrackViewMouseTools.cpp); flags are the button and
    // key bits of the mouse messages ---
    static constexpr int ShiftFlag = 4;
    static constexpr int ControlFlag = 8;
    enum Tool : int
    {
        NoTool = 0,
        LayTrackTool = 1,
        EditTrackTool = 2,
        CreateFenceTool = 3,
        SelectAreaTool = 5,
        SprayTool = 30,
        SceneryEraserTool = 35,
        TerrainTool = 40,
        TerrainEraserTool = 42,
        PaintTextureTool = 44,
        CabControlByHeightTool = 50,
    };
    void OnMouseMove(int flags, int x, int y);
    void OnRButtonDown(int flags, int x, int y);
    // Wheel steps zoom as the Up and Down camera keys do.
    void OnMouseWheel(int flags, int delta);
    // Joins the end (x, y) of a piece of track that starts at (x0, y0) to
    // the track about it, as the track-laying settings ask; answers the node
    // that decided the end, none when the end stayed.
    cNode* SnapLinkEnd(float x0, float y0, float& x, float& y, float& z);
    cNode* SnapLinkEndXY(float x0, float y0, float& x, float& y);
    // Every tick: a cab control held by the mouse moves with the pointer.
    void UpdateCabControlDrag();
    // Ctrl with '1' to '7': the pointer's height sets that cab control.
    void SelectMouseCabControl(int key);
    // The open options window's values become the settings for new track,
    // and the open track setting window's choices are read.
    void ReadTrackLayingOptions() override;
    // Track laid for other windows (TrackViewLayingServices.cpp): a node at
    // (x, y) with the wire height of the settings, none where the map has
    // no cell; a link laid with the view's settings, answering its length.
    cNode* AddNodeAt(float x, float y, float z, double heading) override;
    float LayLinkWithSettings(float x1, float y1, float z1, float x2, float y2, float z2) override;
    std::vector<std::array<float, 2>> GetModelFootprint(cLibraryEntry& model) override;
    float GetDoubleLineSpacing() const { return trackLayingSettings_.doubleLineSpacing; }
    void SetTrackLayingOptionsWindow(TrackLayingOptionsWindow* window) { trackOptionsWindow_ = window; }
    TrackLayingOptionsWindow* GetTrackLayingOptionsWindow() const { return trackOptionsWindow_; }
    // --- the scenery and terrain tools (TrackViewSceneryTools.cpp) ---
    // The fence window once made; the fence tool lays the kind it shows.
    void SetFenceToolWindow(FenceToolWindow* window) { fenceToolWindow_ = window; }
    FenceToolWindow* GetFenceToolWindow() const { return fenceToolWindow_; }
    // The spray gun window's values, kept from one showing to the next, and
    // the brush the spray tool plants with, taken from them on OK.
    TreeBrush& SprayGunValues() { return sprayGunValues_; }
    const TreeBrush& GetSpraySettings() const { return spraySettings_; }
    void SetSpraySettings(const TreeBrush& brush) { spraySettings_ = brush; }
    // The texture the paint tool lays, a name in the textures folder.
    void SetTerrainTexture(const std::string& name) { terrainTexture_ = name; }
    const std::string& GetTerrainTexture() const { return terrainTexture_; }
    // "Set Terrain Height": Terrain Mode adds its points at this height
    // instead of asking.
    void SetFixedTerrainHeight(bool on) { fixedTerrainHeight_ = on; }
    bool IsFixedTerrainHeight() const { return fixedTerrainHeight_; }
    void SetNewTerrainPointHeight(float height) { newTerrainPointHeight_ = height; }
    float GetNewTerrainPointHeight() const { return newTerrainPointHeight_; }
    // --- setting trains and the lighting test (TrackViewSettingTrains.cpp) ---
    void SetTerrainSettingWindow(TerrainSettingWindow* window) { terrainSettingWindow_ = window; }
    TerrainSettingWindow* GetTerrainSettingWindow() const { return terrainSettingWindow_; }
    void SetHedgerowWindow(HedgerowWindow* window) { hedgerowWindow_ = window; }
    HedgerowWindow* GetHedgerowWindow() const { return hedgerowWindow_; }
    // Every step of a running train: the open setting windows shape the
    // ground and plant trees beside the followed train.
    void OnTrainStep(cNode& node, int end, int slot, float distance) override;
    // With "Terrain Setting On": the ground is stitched to the track, banks
    // are raised along a river, and the sides are sloped.
    void TerrainSettingTick(cNode& node, int end, int slot, float distance);
    // With "On": a tree beside the followed train every width run.
    void HedgerowTick(float distance);
    // The "Set Track Options" window: while it is open every step of a
    // running train reads the options, and a vehicle reaching a node sets
    // the track there as the window asks.
    void SetTrackSettingWindow(TrackSettingWindow* window);
    TrackSettingWindow* GetTrackSettingWindow() const { return trackSettingWindow_; }
    const TrackSettingOptions& GetTrackSettingOptions() const { return trackSettingOptions_; }
    void TrackSettingTick();
    void OnTrainReachesNode(cNode& node, int end, int slot) override;
    void ApplyTrackSettingAtNode(cNode& node, int end, int slot);
    // While set, the sun and the ambient light take these values in place of
    // the clock's; none gives the clock back.
    void SetLightingTest(const std::optional<LightingTestValues>& values);
    const std::optional<LightingTestValues>& GetLightingTest() const { return lightingTest_; }
    // The node the Lay Track pointer is over.
    cNode* GetHoverNode() const { return hoverNode_; }
    void ClearHoverNode() { hoverNode_ = nullptr; }
    // Where the last right press was on the ground.
    const std::array<float, 3>& GetRightPressPoint() const { return rightPressPoint_; }
    int GetCabControlIndex() const { return cabControlIndex_; }
    // The labels beside the pointer, drawn with every frame until the
    // pointer moves on.
    const std::vector<std::unique_ptr<cD3DLabel>>& GetPointerLabels() const { return pointerLabels_; }
    // --- train and cell commands (TrackViewTrainCommands.cpp) ---
    // They act on the point last clicked: the train on the track there
    // (else the followed train), or the train on the node there; a vehicle
    // of another train standing under the click wins over either.
    void SetClickPosition(float x, float y) { lastClicked_ = {x, y}; }
    CTrain* GetTrainAtClick() const;
    CTrain* GetTrainOnClickedNode() const;
    // The first train on the link nearest the click, unless a vehicle of
    // another train stands at the click.
    CTrain* GetTrainOnClickedTrack() const;
    void FollowTrain();
    // Enabled when the track at the click carries a train; checked when it
    // is the followed train.
    void OnUpdateFollowTrain(bool& enabled, bool& checked) const;
    void StopFollowing();
    // Follows the train at the click and opens (or closes) its cab window.
    void DriveTrain();
    void DeleteTrain();
    // Splits the train on the clicked node just in front of that vehicle.
    void UncoupleInFront();
    // Follows the first vehicle whose route or number is the text, any
    // case; says "Route not found" when none is.
    bool FindTrain(const std::string& text);
    // Routes and numbers of every vehicle, those beginning with "~" left out.
    std::vector<std::string> ListTrainNames() const;
    void ClearTrainNumbers();
    void StartNow();
    bool CanStartNow() const;
    void StepOnce();
    // Asks for a time of day and runs the layout ahead to it, ten clock
    // seconds a step, then shows the followed train and pauses.
    void FastForward();
    void RunAheadTo(int hour, int minute);
    void PassSignalAtDanger();
    bool CanPassSignalAtDanger() const;
    void StableTrain();
    // Makes the train at the click one unit, or splits the unit it is.
    void ToggleUnit();
    void OnUpdateUnit(bool& enabled, bool& checked) const;
    void CentreOnClick();
    // Opens the lever frame named "name (Lever Frame)", else centres on the
    // cell with that label, else on "x,y"; any case.
    void Goto(const std::string& text);
    // Every cell label in the map's order, then every lever frame.
    std::vector<std::string> ListCellLabels() const;
    // Follows the vehicle, centred, the camera turned round when it faces
    // the other way from the train followed until now.
    void FollowVehicle(CTrain* vehicle);
    // --- train windows (TrackViewTrainWindows.cpp) ---
    // "Edit Train": the train on the clicked node, else the one at the
    // click (or followed), opens its Edit Train window.
    void EditTrain();
    // The drive report gets the row and the points; its window opens on
    // first use and shows them.
    void ShowTrainReport(const std::string& text, float points, float possible) override;
    // The report starts afresh.
    void HideTrainReport() override;
    void ResetTrainReport() { HideTrainReport(); }
    // Shows the report window as the report stands, made on first use.
    void ShowDriveReport();
    // The open train roster, refreshed every tick; none while closed.
    void SetTrainRoster(TrainRosterWindow* roster) { trainRoster_ = roster; }
    TrainRosterWindow* GetTrainRoster() const { return trainRoster_; }
    void RemoveFromRoster(const CTrain* vehicle) override;
    // The open trace window, drawn every tick; none while closed.
    void SetTraceWindow(TraceWindow* window) { traceWindow_ = window; }
    TraceWindow* GetTraceWindow() const { return traceWindow_; }
    // What this tick gives the trace window.
    TraceSample MakeTraceSample() const;
    // --- track, scenery, marker and layout commands
    // (TrackViewTrackCommands.cpp); they act on the point last clicked and
    // the node and link selected there ---
    // As a right click at the plan point: the click before it becomes the
    // previous click, and the node and link there are selected.
    void SelectAt(float x, float y);
    const std::array<int, 2>& GetPreviousClickedPoint() const { return previousClicked_; }
    // "Clear Cell" (Delete): the node the Lay Track pointer is over goes.
    void ClearCell();
    bool CanClearCell() const { return hoverNode_ != nullptr; }
    void DeleteNode();
    void OnUpdateDeleteNode(CommandState& state) const;
    // A link with a train on it or on a link crossing it stays.
    void DeleteLink();
    bool CanDeleteLink() const;
    void BlendOutNode();
    bool CanBlendOutNode() const;
    void SwapTrackSide();
    void ClearSection();
    bool CanClearSection() const;
    void InsertNode();
    void SmoothNode();
    // The whole live terrain, or with Select Area the terrain in the area.
    void ClearTerrain();
    void OnUpdateClearTerrain(CommandState& state) const;
    void DeleteSceneryItem();
    void OnUpdateDeleteSceneryItem(CommandState& state) const;
    // With Select Area: the cell texts, or everything, in the area.
    void DeleteText();
    void ClearArea();
    bool IsAreaSelecting() const { return toolMode_ == SelectAreaTool; }
    // Every link looks for the links crossing it again.
    void VerifyIntersections();
    // A terrain point at the click, at the height of the selected track.
    void StitchTerrainToTrack();
    void SetMarkerAtNode(int which);
    void OnUpdateSetMarker(int which, CommandState& state) const;
    void GotoMarker(int which);
    bool HasBothMarkers() const { return markers_[0][0] > 0.0f && markers_[1][0] > 0.0f; }
    // Lines the track between the markers up evenly on the straight between
    // them, heights graded from one marker to the other.
    void StraightenBetweenMarkers();
    void MarkZeroPoint();
    void GotoZeroPoint();
    void SetHomePosition();
    // --- clipboard, parallel track and grading (TrackViewClipboard.cpp,
    // TrackViewQuickTrack.cpp, TrackViewMarkerGrading.cpp) ---
    // The followed train's make-up ("A+!B+C", "!" for a reversed vehicle),
    // else the layout's track as text lines.
    void OnEditCopy();
    // The layout text on the clipboard goes into the layout.
    void OnEditPaste();
    // "Quick Track": a second line at the double line spacing beside the
    // line through the clicked node, continuing a parallel line that ends
    // beside it, up to a junction, the end of the line or track beside it.
    void OnQuickTrack();
    bool CanQuickTrack() const;
    // The track between the markers climbs evenly: between locked nodes, or
    // with `ignoreIntermediate` from one marker's height to the other's;
    // with `gradeParallel` the lines beside it take the same heights.
    void GradeBetweenMarkers(bool gradeParallel, bool ignoreIntermediate);
    // The length of the track between the markers, none when no track
    // joins them.
    std::optional<float> DistanceBetweenMarkers();
    // The nodes of the selected area take the heights of the plane that
    // rises from marker 1 to marker 2 and lies level across.
    void GradeAreaFromMarkers();
    bool CanGradeAreaFromMarkers() const { return HasBothMarkers() && toolMode_ == SelectAreaTool; }
    // --- signal commands (TrackViewSignalCommands.cpp) ---
    // "Type1" to "Type5": the signal at the click takes recent type n.
    void SetRecentSignalType(int n);
    void OnUpdateRecentSignalType(int n, CommandState& state) const;
    void ReverseSignal();
    bool HasSignalAtClick() const;
    // The controlled signal at the previous click marks the selected node as
    // its junction 1 or 2.
    void MarkJunctionPoint(int index);
    bool CanMarkJunctionPoint() const;
    void LinkPoints();
    bool CanLinkPoints() const;
    void ToggleControlledSignal();
    void OnUpdateControlledSignal(CommandState& state) const;
    void InterlockSignals();
    bool CanInterlockSignals() const;
    void LinkStopOrReversal();
    bool CanLinkStopOrReversal() const;
    // The first stop of the node at the click is taken off it; offered while
    // the selected node has a stop.
    void RemoveStop();
    bool CanRemoveStop() const;
    // Quick (Shift held): routes are released after 10 s instead of 120 s.
    void ClearAllRoutes(bool quick);
    // --- train and library commands (TrackViewStockCommands.cpp) ---
    // A standing copy of the train at the clicked node, else of the
    // followed train.
    void CloneTrain();
    bool CanCloneTrain() const;
    void ReverseFollowedTrain();
    void IgnoreGradient();
    bool CanIgnoreGradient() const;
    // The followed train's models are compiled and read again.
    void RecompileCurrentTrain();
    // Every stock model is read again when next used.
    void ReloadDefinitions();
    // The library window of the kind closes and its index is made anew from
    // the library folders; trains read their stock again, scenery looks its
    // models up again.
    void RebuildStockIndex();
    void RebuildSceneryIndex();
    // --- simulation from the context menu ---
    // Run is offered while paused, or while the followed train waits or has
    // a stop target; Pause while running. The pause the open menu holds does
    // not count, and a Pause chosen there lasts.
    bool CanRun() const;
    bool CanPause() const { return !IsPausedByPerson(); }
    void PauseFromMenu();
    // Ctrl+Enter: the device is made anew and the sun set by the clock.
    void ResetDevice();
    // --- placing from the library windows (TrackViewLibraryPlacement.cpp) ---
    // The open rolling stock or scenery library window; none when closed.
    void SetLibraryWindow(LibraryKind kind, LibraryWindow* window);
    LibraryWindow* GetLibraryWindow(LibraryKind kind) const;
    // Forgets the library window of that kind and closes it.
    void DismissLibraryWindow(LibraryKind kind);
    // The stock chosen in the rolling stock library window, one vehicle or
    // every vehicle of its composition, on the track at the point last
    // clicked: a new train on free track, else coupled to the tail of the
    // train there. The key flags have no effect.
    void PlaceStockFromLibrary(int flags);
    // One vehicle of `entry` at the point last clicked; `joined`: it belongs
    // with the vehicle ahead of it. Away from track it beeps and is dropped.
    void PlaceVehicle(cLibraryEntry& entry, std::uint16_t unitId, bool reversed, bool joined);
    // The model chosen in the scenery library window at the point last
    // clicked: a linear model on the link there, any other standing on the
    // node there with its heading, else on the ground.
    void PlaceSceneryAtCursor();
    // --- the reduced edition (TrackViewCadet.cpp) ---
    // "Build Track": on, the simulation pauses and the camera looks down on
    // the plan while a drag lays one straight piece; off, it runs.
    void CadetBuildTrack();
    bool IsCadetBuildTrackOn() const { return toolMode_ == LayTrackTool; }
    // The next train of the layout's list is followed and centred; after
    // the last, none is.
    void FollowNextTrain();
    // While building track a point joins the track about it as laid track
    // does; otherwise (and when that leaves it) it goes to the 4 m grid.
    void CadetSnapPoint(float& x, float& y, float& z);
    void CadetLButtonDown(int x, int y);
    void CadetLButtonUp(int x, int y);
    void CadetMouseMove(int flags, int x, int y);

    // --- lever frames --- See TrackViewLeverFrame.cpp.
    cLeverFrame* GetActiveLeverFrame() const override { return activeLeverFrame_; }
    // The frame becomes the view's active one and opens for working; the
    // view stops following a train and looks at the frame's signal box.
    // None closes the active frame.
    void OpenLeverFrame(cLeverFrame* frame, int mode) override;
    platform::sound::SoundSlots* GetFrameSounds() override;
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
    void ToggleCabView();
    void PlaceCameraForMode();
    // The plan views look down on the focus point: moved, it takes their
    // camera with it at once, paused or running.
    void BringCameraOverFocus();
    void ShowCompass();
    void DeleteGroundAndSky();
    void RefreshGroundPlane(xObject*& plane, float tile, float repeats, float normalY, const char* file,
                            const char* name);
    xObject* MakeGroundPlane(float cellSize, float repeats, float normalY, const char* file,
                             const char* name);
    void DrawGroundPlanes();
    void OutlineSelectedArea();
    void ReleaseCapture();
    // 'S' with S-key stitching on: the ground under the followed train
    // takes the height of the track there.
    void StitchTerrainUnderTrain();
    void ToggleHeadlight(CTrain& head);
    // With Ctrl the camera steers towards the pointer.
    void SteerTowardsPointer(int flags);
    // In the signal box, the pointer over a lever or block instrument
    // shows the hand and, once for each in turn, what it works.
    void TipLeverFrame(int x, int y);
    // The listener hears of a change of the paused flag.
    void SetPaused(bool paused);
    void TellRunState() const;

    cTrackDoc* document_;
    platform::gfx::DeviceFactory* deviceFactory_;
    std::unique_ptr<platform::gfx::DeviceFactory> ownDeviceFactory_;
    ViewWindow* window_ = nullptr;
    std::unique_ptr<xDirectX> device_;
    xObject* grassPlane_ = nullptr;
    bool overlayShown_ = false;
    xObject* overlay_ = nullptr;
    std::array<double, 3> overlayOrigin_{};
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
    std::function<void()> runStateListener_;
    int stepDepth_ = 0;
    std::uint32_t lastTickCount_ = 0;
    int speedFactor_ = 1;
    int resizeCountdown_ = -1;
    bool fastForwarding_ = false;
    FrameRate frameRate_;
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
    std::unique_ptr<DriveReportWindow> reportWindow_;
    TrainRosterWindow* trainRoster_ = nullptr;
    TraceWindow* traceWindow_ = nullptr;
    cNode* selectedNode_ = nullptr;
    cLink* selectedLink_ = nullptr;
    std::array<int, 2> mouseDown_{0, 0};
    std::array<float, 3> pressPoint_{0, 0, 0};
    std::array<float, 2> lastClicked_{0, 0};
    std::array<float, 2> markers_[2] = {{-1.0f, -1.0f}, {-1.0f, -1.0f}};
    std::array<int, 2> previousClicked_{0, 0};
    // The context menu paused the simulation and runs it again once closed.
    bool menuHoldsPause_ = false;
    bool IsPausedByPerson() const { return paused_ && !menuHoldsPause_; }
    // Queues the node's links and their neighbours' for drawing again.
    void QueueLinksAround(cNode* node);
    // Below 0 while no shunt move is pending.
    std::array<float, 3> shuntMovePoint_{-1.0f, -1.0f, 0.0f};
    bool fKeyFlag_ = false;
    std::int64_t fKeyStamp_ = 0;
    int alertPopups_ = 0;
    CTrain* followedTrain_ = nullptr;
    std::string cabInstruction_;

    // The mouse tools.
    void LayTrackMove(int flags, int x, int y, float gx, float gy, bool cabSituation);
    void LayTrackRelease(int x, int y);
    void EditTrackPress();
    void EditTrackDrag(int flags, float px, float py);
    void EditSceneryDrag(float px, float py);
    void CabControlByHeightMove(int flags, int y);
    void SceneryToolPress();
    void SceneryToolMove(int x, int y, float gx, float gy);
    void SceneryToolRelease(float px, float py);
    void AddTerrainPointAt(float x, float y);
    void AddPointerLabel(std::unique_ptr<cD3DLabel> label);
    void AddPointerLabelsToFrame();
    void ShowCursor(ViewCursor cursor);
    bool IsNodeNear(float x, float y);
    std::array<int, 2> clientSize_{0, 0};
    std::array<int, 2> windowSize_{0, 0};
    bool fullScreen_ = false;
    bool scrollBarsShown_ = false;
    std::array<int, 2> mousePoint_{0, 0};
    std::array<int, 2> previousMousePoint_{-1, -1};
    std::array<float, 2> dragPoint_{0, 0};
    std::array<float, 3> rightPressPoint_{0, 0, 0};
    cNode* hoverNode_ = nullptr;
    cSceneryItem* draggedScenery_ = nullptr;
    int cabControlIndex_ = 0;
    TrackLayingOptionsWindow* trackOptionsWindow_ = nullptr;
    FenceToolWindow* fenceToolWindow_ = nullptr;
    // The spray gun window's starting values: no kind ticked, trees 2 to 20 m
    // high at density 0.1, scattered up to a metre, along the stroke alone.
    TreeBrush sprayGunValues_{.minSize = 2.0f, .maxSize = 20.0f, .density = 0.1f, .scatter = 1.0f};
    TreeBrush spraySettings_;
    std::string terrainTexture_;
    bool fixedTerrainHeight_ = false;
    float newTerrainPointHeight_ = 0.0f;
    bool ghostTrainMode_ = false;
    TerrainSettingWindow* terrainSettingWindow_ = nullptr;
    HedgerowWindow* hedgerowWindow_ = nullptr;
    TrackSettingWindow* trackSettingWindow_ = nullptr;
    TrackSettingOptions trackSettingOptions_;
    // A snap that finds the node itself is logged once per window.
    bool snapErrorLogged_ = false;
    // Lines up the node that lies `reach` metres beside `node` across the
    // heading, as far as the track setting window's snap allows.
    void SnapSideNode(cNode& node, double heading, double reach, bool rightSide);
    double stitchRun_ = 0.0;
    double sideRun_ = 0.0;
    std::optional<LightingTestValues> lightingTest_;
    LibraryWindow* stockLibraryWindow_ = nullptr;
    LibraryWindow* sceneryLibraryWindow_ = nullptr;
    std::vector<std::unique_ptr<cD3DLabel>> pointerLabels_;
    // The lever (its number) or instrument (1000 + index) last tipped.
    int lastTippedHit_ = -1;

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
    LayoutMapWindow* layoutMap_ = nullptr;
    DigitiserWindow* digitiser_ = nullptr;
    std::optional<PrintSetup> printSetup_;
    bool printPausedSimulation_ = false;
    // Last, so that it stops before anything it walks goes.
    ViewWorker worker_;
};
