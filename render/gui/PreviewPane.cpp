/*
 * Draws a small 3D picture in a dialog with the main view's device. A paint event, which Repaint
 * can ask for, leads to Paint, which makes the target when it is missing and runs the caller's
 * function between BeginRender and EndRender.
 */
#include "render/gui/PreviewPane.h"

#include "platform/gfx/Maths.h"
#include "platform/gui/GlCanvasSurface.h"
#include "render/Device.h"
#include "render/TrackView.h"

#include <wx/dcclient.h>
#include <wx/glcanvas.h>

namespace
{

const wxSize PaneSize(220, 150);

} // namespace

PreviewPane::PreviewPane(wxWindow* parent, int id, CTrackView* view, std::function<void(CTrackView&)> draw)
    : view_(view), draw_(std::move(draw)),
      pane_(std::make_unique<platform::GlCanvasSurface>(parent, id, wxDefaultPosition, PaneSize, wxBORDER_SIMPLE))
{
    pane_->Canvas()->SetMinSize(PaneSize);
    pane_->Canvas()->Bind(wxEVT_PAINT,
                          [this](wxPaintEvent&)
                          {
                              // The paint DC is needed even when Paint returns early: it marks the
                              // area as painted.
                              wxPaintDC paint(pane_->Canvas());
                              Paint();
                          });
}

// Defined here, where GlCanvasSurface is a complete type that unique_ptr can delete.
PreviewPane::~PreviewPane() = default;

wxWindow* PreviewPane::Window() const
{
    return pane_->Canvas();
}

void PreviewPane::Repaint()
{
    pane_->Canvas()->Refresh(false);
}

void PreviewPane::Paint()
{
    // GL draws only into a window the display shows.
    if (view_ == nullptr || !pane_->Canvas()->IsShownOnScreen())
        return;
    // Without a target nothing is drawn; the next paint tries again.
    if (!swapChain_.IsValid())
        swapChain_.Create(view_->GetDevice(), pane_.get());
    xDirectX* device = swapChain_.BeginRender();
    if (device == nullptr)
        return;
    platform::gfx::Matrix projection;
    // The projection found on the device is put back after drawing, so the preview's does not
    // carry over.
    device->GetProjection(projection);
    device->UpdateProjection();
    draw_(*view_);
    device->SetProjection(projection);
    swapChain_.EndRender();
}
