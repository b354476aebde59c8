#include "platform/gui/GlCanvasSurface.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/glcanvas.h>

namespace platform
{

namespace
{

wxGLAttributes CanvasAttributes()
{
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
    return attributes;
}

} // namespace

wxGLContext& SharedGlContext(wxGLCanvas& canvas)
{
    // Lives as long as the program: every canvas, now or later, draws with it.
    static wxGLContext* context = new wxGLContext(&canvas);
    return *context;
}

GlCanvasSurface::GlCanvasSurface(wxWindow* parent, int id, const wxPoint& position, const wxSize& size,
                                 long style)
    : canvas_(new wxGLCanvas(parent, CanvasAttributes(), id, position, size, style))
{
    // The toolkit must not clear what GL drew.
    canvas_->SetBackgroundStyle(wxBG_STYLE_PAINT);
    SharedGlContext(*canvas_);
}

GlCanvasSurface::~GlCanvasSurface() = default;

void GlCanvasSurface::PaintEmpty(wxDC& paint) const
{
    // The canvas keeps the toolkit from clearing it for GL's sake.
    paint.SetBackground(wxBrush(canvas_->GetBackgroundColour()));
    paint.Clear();
}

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
    canvas_->SetCurrent(SharedGlContext(*canvas_));
}

void GlCanvasSurface::Present()
{
    canvas_->SwapBuffers();
}

} // namespace platform
