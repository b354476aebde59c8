#pragma once

#include "network/TrackLayingSettings.h"

#include <string>
#include <vector>

class cTrackDoc;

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
    // The sun and the sky follow the clock; 1 forces a full recomputation.
    void UpdateDaylight(int flag);
    void Repaint();

    // Running the simulation ahead to a chosen time.
    bool IsFastForwarding() const { return fastForwarding_; }
    void SetFastForwarding(bool fastForwarding) { fastForwarding_ = fastForwarding; }

    const TrackLayingSettings& GetTrackLayingSettings() const { return trackLayingSettings_; }
    void SetTrackLayingSettings(const TrackLayingSettings& settings) { trackLayingSettings_ = settings; }

    bool IsLayoutMapOpen() const { return layoutMapOpen_; }
    void SetLayoutMapOpen(bool open) { layoutMapOpen_ = open; }
    void InvalidateLayoutMap();

    // "Init", "ReleaseAll", "StopWorker", "UpdateDaylight <flag>", "Repaint",
    // "InvalidateLayoutMap", oldest first.
    const std::vector<std::string>& GetRequests() const { return requests_; }
    void ClearRequests() { requests_.clear(); }

private:
    cTrackDoc* document_;
    bool fastForwarding_ = false;
    bool layoutMapOpen_ = false;
    TrackLayingSettings trackLayingSettings_;
    std::vector<std::string> requests_;
};
