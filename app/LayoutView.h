#pragma once

#include "network/LinkRenderState.h"
#include "network/TrackLayingSettings.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class CTrain;
class cLeverFrame;
class cLibraryEntry;
class cLink;
class cNode;
class SmokePuffs;
class xDirectX;
enum class LibraryKind;
namespace platform::sound
{
class SoundSlots;
} // namespace platform::sound

// The view as the layout document and its subsystems see it: what they ask
// of the view that shows the layout. The program's view is CTrackView; tests
// put a recorder in its place.
class LayoutView
{
public:
    virtual ~LayoutView() = default;

    // Back to the view's defaults, for a new layout.
    virtual void Init() = 0;
    // Stops the worker and lets go of every render object.
    virtual void ReleaseAll() = 0;
    // Returns once the worker thread has stopped.
    virtual void StopWorker() = 0;
    // The sun and the sky follow the clock; 1 forces a full recomputation.
    virtual void UpdateDaylight(int flag) = 0;
    virtual void Repaint() = 0;
    // A running train moved `distance` on from `node`, leaving it by
    // (end, slot).
    virtual void OnTrainStep(cNode& node, int end, int slot, float distance) = 0;
    // A vehicle reached `node` and leaves it by (end, slot); a view that
    // sets no track there has nothing to do.
    virtual void OnTrainReachesNode(cNode&, int, int) {}
    // "Rebuild Stock Index" and "Rebuild Scenery Index": the worker stops
    // first, since it reads the models it draws; the entries the index held
    // stay alive until the layout is cleared.
    void RebuildLibraryIndex(LibraryKind kind);

    // As the view's Pause and Run commands.
    virtual void PauseSimulation() = 0;
    virtual void RunSimulation() = 0;
    // Running the simulation ahead to a chosen time.
    virtual bool IsFastForwarding() const = 0;
    // Ends a run ahead once the tick under way is done, as its Cancel does:
    // something in that tick needs the person back at the controls.
    virtual void EndRunAhead() = 0;
    // "Enable Pop-up alert boxes": alert features ask whether to jump to the
    // train instead of beeping.
    virtual bool IsAlertPopupsEnabled() const = 0;

    // What the driver of a cab is told to do next, shown until train
    // movement clears it with an empty text.
    virtual void SetCabInstruction(const std::string& text) = 0;
    virtual const std::string& GetCabInstruction() const = 0;

    // How far beyond 2.0 the track tools look for a node to snap to.
    virtual float GetSnapRadius() const = 0;

    virtual const TrackLayingSettings& GetTrackLayingSettings() const = 0;
    virtual void SetTrackLayingSettings(const TrackLayingSettings& settings) = 0;
    // Takes over what a layout stores of its settings for new track: track
    // and overhead line types, double-line spacing, wire height, overhead
    // line flag, post spacing, cut width and speed limit.
    void ApplyTrackLayingDefaults(const TrackLayingSettings& record)
    {
        TrackLayingSettings settings = GetTrackLayingSettings();
        settings.trackTypeId = record.trackTypeId;
        settings.doubleLineSpacing = record.doubleLineSpacing;
        settings.ohleHeight = record.ohleHeight;
        settings.ohle = record.ohle;
        settings.ohleTypeId = record.ohleTypeId;
        settings.postSpacing = record.postSpacing;
        settings.cutWidth = record.cutWidth;
        settings.speedLimit = record.speedLimit;
        SetTrackLayingSettings(settings);
    }

    virtual bool IsLayoutMapOpen() const = 0;
    virtual void InvalidateLayoutMap() = 0;

    // After a layout has loaded.
    virtual void SetViewCentre(float x, float y, float height) = 0;
    // Records the window's position and size again.
    virtual void OnMove(int x, int y) = 0;
    virtual void SelectChaseCamera() = 0;
    // Makes the device anew for the window's size.
    virtual void InitD3D(int flag) = 0;

    // The train the view follows; none when it follows none.
    virtual void SetFollowedTrain(CTrain* train) = 0;
    // A link about to be freed: the view keeps no pointer to it.
    virtual void ForgetLink(cLink*) {}
    // A link whose curve changed: what the view made of the old curve goes,
    // and the link is built anew.
    virtual void RebuildLink(cLink*) {}
    // A node taken out of the layout: the view neither selects nor hovers
    // over it any more.
    virtual void ForgetNode(cNode*) {}
    // A render object (with its chain) that is no longer drawn: freed at the
    // next tick boundary, when the worker cannot be using it. A view without
    // a worker frees it at once.
    virtual void QueueObjectDelete(RenderChain) {}
    // The device the view draws and plays sound through; none before it is
    // made.
    virtual xDirectX* GetDevice() const { return nullptr; }
    virtual CTrain* GetFollowedTrain() const { return nullptr; }
    // The drive report: a row (HTML) with the points scored out of those
    // possible; hiding starts the report afresh. A view without a report
    // window keeps nothing.
    virtual void ShowTrainReport(const std::string&, float, float) {}
    virtual void HideTrainReport() {}
    // Signals let the followed train pass unseen: no route is set for it
    // and it is neither stopped nor given targets.
    virtual bool IsGhostTrainMode() const { return false; }
    // A train changed or left the layout; a view that keeps nothing of
    // trains has nothing to do.
    virtual void OnTrainChanged(CTrain*) {}
    // A vehicle placed at (x, height, plan y) in this tick: the fixed run-by
    // camera turns to the nearest; a vehicle given counts as nearest.
    virtual void UpdateRunbyCamera(float, float, float, const void*) {}
    // A train the view follows turned round.
    virtual void OnTrainReversed(CTrain*) {}
    // The vehicle's row of the open train roster goes; the next refresh
    // lists the vehicle afresh. A view without a roster has no row.
    virtual void RemoveFromRoster(const CTrain*) {}
    // "Set Shunt Move" has a point set and its path marked for the followed
    // train; a view without the command has none.
    virtual bool IsShuntMovePending() const { return false; }
    virtual void ClearShuntMove() {}
    // Where the camera stands: (x, height, plan y).
    virtual std::array<float, 3> GetCameraEye() const { return {0.0f, 0.0f, 0.0f}; }
    // The exhaust puffs the view steps and draws; none in a view without
    // them.
    virtual SmokePuffs* GetSmokePuffList() { return nullptr; }
    // The camera rides in the followed train's cab.
    virtual bool IsCabCamera() const { return false; }
    // The camera rides on the followed train (mode 3).
    virtual bool IsTrainBoundCamera() const { return false; }
    // The camera stands in the active lever frame's signal box (mode 8).
    virtual bool IsLeverFrameCamera() const { return false; }
    // Whether the layout point (plan x, plan y, height) is in front of the
    // camera and within `distance` of it.
    virtual bool IsVisibleWithin(float, float, float, float) const { return false; }
    // The window point of a layout point; false when it is off the screen.
    virtual bool WorldToScreen(float, float, float, int&, int&) const { return false; }
    // The editing tool the view's mouse works with; 0 none.
    virtual int GetToolMode() const { return 0; }
    virtual void SetToolMode(int) {}

    // What the view's tools have picked, as scripts read it: the selected
    // node, the plan position of marker 1 or 2 ((-1, -1) while it is not
    // set) and the corners of the selected area (x1, x2, y1, y2, as drawn).
    virtual cNode* GetCurrentNode() const { return nullptr; }
    virtual std::array<float, 2> GetMarker(int) const { return {-1.0f, -1.0f}; }
    virtual std::array<float, 4> GetSelectionCorners() const { return {-1.0f, -1.0f, -1.0f, -1.0f}; }
    // The selection's corners while the Select Area tool holds a rectangle;
    // none in any other tool, whatever corners are left from the last one,
    // and none before the first press of a restarted tool.
    std::optional<std::array<float, 4>> GetSelectedArea() const
    {
        const std::array<float, 4> corners = GetSelectionCorners();
        if (GetToolMode() != SelectAreaToolMode || corners[0] <= 0.0f)
        {
            return std::nullopt;
        }
        return corners;
    }
    static constexpr int SelectAreaToolMode = 5;

    // What the positions handed to the device are relative to: plan x,
    // height, plan y.
    virtual const std::array<float, 3>& GetRenderOrigin() const
    {
        static constexpr std::array<float, 3> Zero{0.0f, 0.0f, 0.0f};
        return Zero;
    }
    // The Run command (F5): running again after a pause, and while running
    // starting the followed train.
    virtual void OnRun() { RunSimulation(); }
    // Whether the simulation steps (not paused), so that a command that
    // pauses it can let it run on afterwards.
    virtual bool IsSimulationRunning() const { return false; }
    // The focus point as SetViewCentre last left it: plan x, plan y, height.
    virtual const std::array<float, 3>& GetViewCentre() const
    {
        static constexpr std::array<float, 3> Zero{0.0f, 0.0f, 0.0f};
        return Zero;
    }
    // Whether the simulation stands still (a lever then acts at once).
    virtual bool IsPaused() const { return false; }
    // The lever frame the view shows and works; none when it shows none.
    virtual cLeverFrame* GetActiveLeverFrame() const { return nullptr; }
    // Shows the frame from its signal box in view mode 1, 2 or 3 and opens
    // it for working.
    virtual void OpenLeverFrame(cLeverFrame*, int) {}

    // Track laid along a line drawn in another window (the digitiser's).
    // The open options window's values become the settings for new track;
    // a node at (x, y) with the wire height of the settings, none where the
    // map has no cell; a link laid with the settings, answering its length.
    // A view without track tools lays nothing.
    virtual void ReadTrackLayingOptions() {}
    virtual cNode* AddNodeAt(float, float, float, double) { return nullptr; }
    virtual float LayLinkWithSettings(float, float, float, float, float, float) { return 0.0f; }
    // The plan corners (across, along) of the box round a library model as
    // the view draws it, none when the view has no device or the model no
    // drawn form.
    virtual std::vector<std::array<float, 2>> GetModelFootprint(cLibraryEntry&) { return {}; }

    // The slots the lever frames' lever and block bell sounds play in; none
    // while the view has no device to play them.
    virtual platform::sound::SoundSlots* GetFrameSounds() { return nullptr; }

    // The sound slots of the view's device that trains play through; none
    // before the device is made.
    virtual platform::sound::SoundSlots* GetSoundSlots() const { return nullptr; }
};

// Whether the simulation runs ahead in `view`; without a view it runs at the
// pace it is given.
inline bool IsRunningAhead(const LayoutView* view)
{
    return view != nullptr && view->IsFastForwarding();
}
