#pragma once

#include "render/ViewWindow.h"

#include <wx/panel.h>

#include <optional>

// The view's window as the windows opened over the view find it: a plain
// panel in the view's place that draws nothing.
class ViewPanel final : public wxPanel, public ViewWindow
{
public:
    explicit ViewPanel(wxWindow* parent) : wxPanel(parent) {}

    platform::gfx::Surface* GetSurface() override { return nullptr; }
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
};
