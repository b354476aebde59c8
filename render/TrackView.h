#pragma once

#include "network/TrackLayingSettings.h"

#include <array>
#include <string>
#include <vector>

class cTrackDoc;
class CTrain;
enum class LibraryKind;

// The model side of the 3D view: what the document asks of the view that
// shows it. Until the renderer is built the view only keeps its settings and
// remembers, in order, what it was asked to do.
class CTrackView
{
public:
    explicit CTrackView(cTrackDoc* document = nullptr);
    CTrackView(const CTrackView&) = delete;
    CTrackView& operator=(const CTrackView&) = delete;

    cTrackDoc* GetDocument() const { return document_; }

    // Back to the view's defaults, for a new layout.
    void Init();
    // Stops the worker and lets go of every render object.
    void ReleaseAll();
    // Returns once the worker thread has stopped.
    void StopWorker();
    // "Rebuild Stock Index" and "Rebuild Scenery Index": the worker stops
    // first, since it reads the models it draws; the entries the index held
    // stay alive until the layout is cleared.
    void RebuildLibraryIndex(LibraryKind kind);
    // The sun and the sky follow the clock; 1 forces a full recomputation.
    void UpdateDaylight(int flag);
    void Repaint();

    // As the view's Pause and Run commands.
    void PauseSimulation();
    void RunSimulation();

    // Running the simulation ahead to a chosen time.
    bool IsFastForwarding() const { return fastForwarding_; }
    void SetFastForwarding(bool fastForwarding) { fastForwarding_ = fastForwarding; }

    // What the driver of a cab is told to do next, shown until train movement
    // clears it with an empty text.
    void SetCabInstruction(const std::string& text) { cabInstruction_ = text; }
    const std::string& GetCabInstruction() const { return cabInstruction_; }

    // How far beyond 2.0 the track tools look for a node to snap to.
    float GetSnapRadius() const { return snapRadius_; }
    void SetSnapRadius(float radius) { snapRadius_ = radius; }

    const TrackLayingSettings& GetTrackLayingSettings() const { return trackLayingSettings_; }
    void SetTrackLayingSettings(const TrackLayingSettings& settings) { trackLayingSettings_ = settings; }

    bool IsLayoutMapOpen() const { return layoutMapOpen_; }
    void SetLayoutMapOpen(bool open) { layoutMapOpen_ = open; }
    void InvalidateLayoutMap();

    // After a layout has loaded; each is recorded by its name.
    void SetViewCentre(float x, float y, float height)
    {
        viewCentre_ = {x, y, height};
        requests_.push_back("SetViewCentre");
    }
    const std::array<float, 3>& GetViewCentre() const { return viewCentre_; }
    // Records the window's size again.
    void OnMove(int, int) { requests_.push_back("OnMove"); }
    void SelectChaseCamera() { requests_.push_back("SelectChaseCamera"); }
    // Makes the device anew for the window's size.
    void InitD3D(int) { requests_.push_back("InitD3D"); }

    // Takes over what a layout stores of its settings for new track: track
    // and overhead line types, double-line spacing, wire height, overhead
    // line flag, post spacing, cut width and speed limit.
    void ApplyTrackLayingDefaults(const TrackLayingSettings& record)
    {
        trackLayingSettings_.trackTypeId = record.trackTypeId;
        trackLayingSettings_.doubleLineSpacing = record.doubleLineSpacing;
        trackLayingSettings_.ohleHeight = record.ohleHeight;
        trackLayingSettings_.ohle = record.ohle;
        trackLayingSettings_.ohleTypeId = record.ohleTypeId;
        trackLayingSettings_.postSpacing = record.postSpacing;
        trackLayingSettings_.cutWidth = record.cutWidth;
        trackLayingSettings_.speedLimit = record.speedLimit;
    }

    // The train the view follows; none when it follows none.
    void SetFollowedTrain(CTrain* train) { followedTrain_ = train; }
    CTrain* GetFollowedTrain() const { return followedTrain_; }

    // "Init", "ReleaseAll", "StopWorker", "UpdateDaylight <flag>", "Repaint",
    // "InvalidateLayoutMap", "PauseSimulation", "RunSimulation", oldest first.
    const std::vector<std::string>& GetRequests() const { return requests_; }
    void ClearRequests() { requests_.clear(); }

private:
    cTrackDoc* document_;
    bool fastForwarding_ = false;
    bool layoutMapOpen_ = false;
    TrackLayingSettings trackLayingSettings_;
    std::vector<std::string> requests_;
    std::string cabInstruction_;
    std::array<float, 3> viewCentre_{};
    CTrain* followedTrain_ = nullptr;
    float snapRadius_ = 0.0f;
};
