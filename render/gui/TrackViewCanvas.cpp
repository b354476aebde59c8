#include "render/gui/TrackViewCanvas.h"

#include "render/LayoutView.h"

#include <wx/dcclient.h>

namespace
{

wxGLAttributes CanvasAttributes()
{
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
    return attributes;
}

} // namespace

TrackViewCanvas::TrackViewCanvas(wxWindow* parent, LayoutView& view)
    : wxGLCanvas(parent, CanvasAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxFULL_REPAINT_ON_RESIZE),
      view_(view), context_(std::make_unique<wxGLContext>(this))
{
    // Everything is drawn with GL; the toolkit must not clear underneath.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &TrackViewCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &TrackViewCanvas::OnSize, this);
}

TrackViewCanvas::~TrackViewCanvas() = default;

void TrackViewCanvas::SetSkyColour(std::uint32_t argb)
{
    skyColour_ = argb;
    Refresh(false);
}

bool TrackViewCanvas::Render()
{
    if (!context_->IsOK() || !IsShownOnScreen() || !SetCurrent(*context_))
    {
        return false;
    }
    const wxSize size = GetClientSize() * GetContentScaleFactor();
    glViewport(0, 0, size.x, size.y);
    glClearColor(((skyColour_ >> 16) & 0xFF) / 255.0f, ((skyColour_ >> 8) & 0xFF) / 255.0f,
                 (skyColour_ & 0xFF) / 255.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
    SwapBuffers();
    return true;
}

void TrackViewCanvas::StopWorker()
{
    view_.StopWorker();
}

void TrackViewCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    Render();
}

void TrackViewCanvas::OnSize(wxSizeEvent& event)
{
    const wxPoint position = GetPosition();
    view_.OnMove(position.x, position.y);
    event.Skip();
}
