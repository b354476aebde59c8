/*
 * Draws one frame of a picker's pane on the device shared with the track view, calling the
 * picker's DrawPreview between saving and restoring the view's camera and projection.
 */
#include "library/gui/PickPreview.h"

#include "library/gui/PickDialog.h"
#include "platform/gfx/Maths.h"
#include "platform/gui/GlCanvasSurface.h"
#include "render/Device.h"
#include "render/TrackView.h"

#include <wx/glcanvas.h>

bool cPickPreview::Render(dPickDialog& dialog)
{
    platform::GlCanvasSurface* pane = dialog.GetPane();
    // GL draws only into a window the display shows.
    if (pane == nullptr || !pane->Canvas()->IsShownOnScreen())
        return false;
    if (!swapChain_.IsValid() && dialog.GetParentView() != nullptr)
    {
        ownerWindow_ = dialog.GetParentView();
        renderer_ = ownerWindow_->GetDevice();
        swapChain_.Create(renderer_, pane);
    }
    // Only renders that get this far count: from 10, nine of them bring it to 1 and the tenth
    // makes the chain anew before drawing.
    if (countdown_ != 0 && --countdown_ == 0)
        swapChain_.Recreate();
    if (!swapChain_.IsValid())
        return false;
    xDirectX* device = swapChain_.BeginRender();
    if (device == nullptr)
        return false;
    double eye[3], target[3];
    device->GetCameraPosition(eye[0], eye[1], eye[2]);
    device->GetCameraTarget(target[0], target[1], target[2]);
    platform::gfx::Matrix projection;
    // Has to be read before UpdateProjection puts the pane's own in its place.
    device->GetProjection(projection);
    device->UpdateProjection();
    dialog.DrawPreview(*this);
    device->SetProjection(projection);
    device->SetCameraPosition(eye[0], eye[1], eye[2]);
    device->SetCameraTarget(target[0], target[1], target[2]);
    swapChain_.EndRender();
    return true;
}
