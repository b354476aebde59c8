#pragma once

#include "render/ViewWindow.h"

// A window of the view that is only a surface to draw into, for drawing
// without the toolkit (render tests, benchmarks): it asks for nothing and
// answers no input.
class SurfaceViewWindow final : public ViewWindow
{
public:
    explicit SurfaceViewWindow(platform::gfx::Surface& surface) : surface_(surface) {}

    platform::gfx::Surface* GetSurface() override { return &surface_; }
    void Invalidate() override {}
    void StartTimer(int) override {}
    void CaptureMouse() override {}
    void ReleaseMouse() override {}
    bool HasCapture() const override { return false; }
    void ShowScrollBars(bool) override {}
    void SetScrollBar(bool, int, int, int) override {}
    void ShowFullScreen(bool) override {}
    void TrackContextMenu(int, int) override {}
    void EditNode(cNode&) override {}
    void EditLink(cLink&) override {}
    std::optional<float> AskElevation(float) override { return std::nullopt; }
    void KeepScreenSaverAway() override {}

private:
    platform::gfx::Surface& surface_;
};
