#pragma once

#include <wx/glcanvas.h>

#include <cstdint>
#include <memory>

class LayoutView;

// The window the 3D view draws into. Until the renderer draws the layout it
// shows the sky alone; size changes are passed on to the view, which records
// the window's size again.
class TrackViewCanvas final : public wxGLCanvas
{
public:
    TrackViewCanvas(wxWindow* parent, LayoutView& view);
    ~TrackViewCanvas() override;

    LayoutView& View() { return view_; }

    // 0xAARRGGBB, as the device keeps it.
    std::uint32_t GetSkyColour() const { return skyColour_; }
    void SetSkyColour(std::uint32_t argb);

    // Draws a frame now; false while the window cannot be drawn into (not
    // shown yet).
    bool Render();

    // The document stops the worker before it loads, saves, merges or
    // clears; the view waits for it here.
    void StopWorker();

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    LayoutView& view_;
    std::unique_ptr<wxGLContext> context_;
    // The sky at full daylight, until the view's daylight sets it.
    std::uint32_t skyColour_ = 0xFF0000FF;
};
