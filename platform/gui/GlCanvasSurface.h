#pragma once

#include "platform/gfx/Surface.h"

class wxGLCanvas;
class wxGLContext;
class wxWindow;

namespace platform
{

// A window the 3D device draws into: a GL canvas that shares the program's
// one GL context (made with the first canvas, a compatibility context, never
// a core profile), so that buffers and textures serve every window.
class GlCanvasSurface : public gfx::Surface
{
public:
    explicit GlCanvasSurface(wxWindow* parent);
    ~GlCanvasSurface() override;
    GlCanvasSurface(const GlCanvasSurface&) = delete;
    GlCanvasSurface& operator=(const GlCanvasSurface&) = delete;

    wxGLCanvas* Canvas() const { return canvas_; }

    int Width() const override;
    int Height() const override;
    // The canvas must be shown on screen.
    void MakeCurrent() override;
    void Present() override;

private:
    wxGLCanvas* canvas_;
};

} // namespace platform
