#include "platform/gui/GlCanvasSurface.h"

#include <wx/glcanvas.h>

namespace platform
{

namespace
{

// Lives as long as the program: every canvas, now or later, draws with it.
wxGLContext* SharedContext(wxGLCanvas* canvas)
{
    static wxGLContext* context = new wxGLContext(canvas);
    return context;
}

wxGLAttributes CanvasAttributes()
{
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
    return attributes;
}

} // namespace

GlCanvasSurface::GlCanvasSurface(wxWindow* parent) : canvas_(new wxGLCanvas(parent, CanvasAttributes()))
{
    SharedContext(canvas_);
}

GlCanvasSurface::~GlCanvasSurface() = default;

int GlCanvasSurface::Width() const
{
    return canvas_->GetClientSize().GetWidth();
}

int GlCanvasSurface::Height() const
{
    return canvas_->GetClientSize().GetHeight();
}

void GlCanvasSurface::MakeCurrent()
{
    canvas_->SetCurrent(*SharedContext(canvas_));
}

void GlCanvasSurface::Present()
{
    canvas_->SwapBuffers();
}

} // namespace platform
