#pragma once

#include "platform/gfx/Surface.h"

#include <wx/gdicmn.h>

class wxDC;
class wxGLCanvas;
class wxGLContext;
class wxWindow;

namespace platform
{

// The program's one GL context, made with the first canvas that asks: every
// canvas draws with it, so that buffers and textures serve every window.
wxGLContext& SharedGlContext(wxGLCanvas& canvas);

// A window the 3D device draws into: a GL canvas that shares the program's
// one GL context (made with the first canvas, a compatibility context, never
// a core profile), so that buffers and textures serve every window.
class GlCanvasSurface : public gfx::Surface
{
public:
    // A child of `parent`, bordered when asked (a dialog's preview pane).
    explicit GlCanvasSurface(wxWindow* parent, int id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
                             const wxSize& size = wxDefaultSize, long style = 0);
    ~GlCanvasSurface() override;
    GlCanvasSurface(const GlCanvasSurface&) = delete;
    GlCanvasSurface& operator=(const GlCanvasSurface&) = delete;

    wxGLCanvas* Canvas() const { return canvas_; }
    // For a paint that GL draws nothing into (a pane with no device to draw
    // through): the canvas shows its background colour, not what the
    // display left there. `paint` is the paint handler's DC of the canvas.
    void PaintEmpty(wxDC& paint) const;

    int Width() const override;
    int Height() const override;
    // The canvas must be shown on screen.
    void MakeCurrent() override;
    void Present() override;

private:
    wxGLCanvas* canvas_;
};

} // namespace platform
