#pragma once

#include "app/TrackDoc.h"
#include "platform/core/Clock.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/Device.h"
#include "render/TrackView.h"
#include "render/ViewWindow.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A window of the view that draws nothing and records what the view asked.
class RecordingViewWindow final : public ViewWindow
{
public:
    platform::gfx::RecordingSurface surface{640, 480};
    int invalidates = 0;
    int timerPeriod = 0;
    int screenSaverPokes = 0;
    bool captured = false;
    bool fullScreen = false;
    // Range and position of the horizontal [0] and vertical [1] bars.
    std::array<std::array<int, 3>, 2> scrollBars{};
    // Runs while the context menu is open.
    std::function<void()> whileMenuOpen;
    // What the view opened an editor on.
    cNode* editedNode = nullptr;
    cLink* editedLink = nullptr;
    // The answer to the "Elevation" prompt, and what it showed.
    std::optional<float> elevationAnswer;
    std::optional<float> elevationShown;
    ViewCursor cursor = ViewCursor::Arrow;
    struct Tip
    {
        int x;
        int y;
        std::string title;
        std::string text;
        int milliseconds;
    };
    std::vector<Tip> tips;

    platform::gfx::Surface* GetSurface() override { return &surface; }
    void Invalidate() override { ++invalidates; }
    void StartTimer(int periodMilliseconds) override { timerPeriod = periodMilliseconds; }
    void CaptureMouse() override { captured = true; }
    void ReleaseMouse() override { captured = false; }
    bool HasCapture() const override { return captured; }
    void ShowScrollBars(bool) override {}
    void SetScrollBar(bool vertical, int minimum, int maximum, int position) override
    {
        scrollBars[vertical ? 1 : 0] = {minimum, maximum, position};
    }
    void ShowFullScreen(bool on) override { fullScreen = on; }
    void TrackContextMenu(int, int) override
    {
        if (whileMenuOpen)
            whileMenuOpen();
    }
    void KeepScreenSaverAway() override { ++screenSaverPokes; }
    void SetCursorShape(ViewCursor shape) override { cursor = shape; }
    void ShowTip(int x, int y, const std::string& title, const std::string& text, int milliseconds) override
    {
        tips.push_back({x, y, title, text, milliseconds});
    }
    void EditNode(cNode& node) override { editedNode = &node; }
    void EditLink(cLink& link) override { editedLink = &link; }
    std::optional<float> AskElevation(float preset) override
    {
        elevationShown = preset;
        return elevationAnswer;
    }
};

// The program's view on a recording device and a manual clock, with its
// device made as the window's first showing makes it.
class HeadlessTrackView : public ::testing::Test
{
protected:
    HeadlessTrackView()
    {
        platform::ProgramSettingsStore() = platform::SettingsStore();
        platform::SetCurrentClock(&clock);
        document.AddView(&view);
        view.SetWindow(&window);
        view.InitD3D(0);
        host.Clear();
    }
    ~HeadlessTrackView() override
    {
        document.RemoveView(&view);
        view.SetWindow(nullptr);
        platform::SetCurrentClock(nullptr);
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    platform::gfx::RecordingDevice& Device()
    {
        return static_cast<platform::gfx::RecordingDevice&>(*view.GetDevice()->GetDevice());
    }
    // One tick `ms` after the last.
    void TickAfter(std::uint32_t ms)
    {
        clock.AdvanceMilliseconds(ms);
        view.OnTimer();
    }

    platform::ScriptedHost host;
    platform::ManualClock clock;
    platform::gfx::RecordingDeviceFactory factory;
    RecordingViewWindow window;
    cTrackDoc document;
    CTrackView view{&document, &factory};
};
