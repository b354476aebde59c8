#pragma once

#include "render/LayoutView.h"
#include "render/LinkBuildQueue.h"
#include "render/ViewWorker.h"

class cTrackDoc;

// The program's 3D view of the layout. Until the renderer is built it keeps
// the settings for new track and has nothing to draw, run, stop or release:
// it never runs ahead, snaps only within the tools' own reach and has no
// layout map open.
class CTrackView final : public LayoutView
{
public:
    explicit CTrackView(cTrackDoc* document);
    CTrackView(const CTrackView&) = delete;
    CTrackView& operator=(const CTrackView&) = delete;

    cTrackDoc* GetDocument() const { return document_; }

    void Init() override;
    void ReleaseAll() override {}
    void StopWorker() override { worker_.Stop(); }
    ViewWorker& GetWorker() { return worker_; }
    LinkBuildQueue& GetLinkBuildQueue() { return linkBuildQueue_; }
    void UpdateDaylight(int) override {}
    void Repaint() override {}

    void PauseSimulation() override {}
    void RunSimulation() override {}
    bool IsFastForwarding() const override { return false; }

    void SetCabInstruction(const std::string&) override {}

    float GetSnapRadius() const override { return 0.0f; }

    const TrackLayingSettings& GetTrackLayingSettings() const override { return trackLayingSettings_; }
    void SetTrackLayingSettings(const TrackLayingSettings& settings) override
    {
        trackLayingSettings_ = settings;
    }

    bool IsLayoutMapOpen() const override { return false; }
    void InvalidateLayoutMap() override {}

    void SetViewCentre(float, float, float) override {}
    void OnMove(int, int) override {}
    void SelectChaseCamera() override {}
    void InitD3D(int) override {}

    void SetFollowedTrain(CTrain*) override {}

private:
    cTrackDoc* document_;
    TrackLayingSettings trackLayingSettings_;
    LinkBuildQueue linkBuildQueue_;
    // Last, so that it stops before anything it walks goes.
    ViewWorker worker_;
};
