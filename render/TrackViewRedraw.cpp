/*
 * Asks for repaints and moves the view's centre, keeping the camera, report window and scroll bars
 * in step with the focus.
 */
#include "render/TrackView.h"

#include "app/TrackDoc.h"
#include "render/ViewWindow.h"

#include <cstdint>

namespace
{

// A plan position as a scroll bar's position: whole cells, taken as 16 bits.
int CellPosition(float coordinate)
{
    // The cast to int drops the fraction: 1234.0 gives cell 123.
    return static_cast<std::uint16_t>(static_cast<int>(coordinate / 10.0f));
}

} // namespace

int CTrackView::Redraw()
{
    Invalidate();
    return 0;
}

void CTrackView::SetViewCentre(float x, float y, float height)
{
    focus_ = {x, y, height};
    BringCameraOverFocus();
    Invalidate();
    previousFocus_ = {x, y};
    if (reportWindow_)
        reportWindow_->Redraw();
    if (scrollBarsShown_ && camera_.mode == ViewCamera::Plan && document_ != nullptr && window_ != nullptr)
    {
        std::uint16_t minX = 0, minY = 0, maxX = 0, maxY = 0;
        document_->GetCellExtent(minX, minY, maxX, maxY);
        window_->SetScrollBar(false, minX, maxX, CellPosition(x));
        // North at the top.
        window_->SetScrollBar(true, minY, maxY, maxY + minY - CellPosition(y));
    }
}
