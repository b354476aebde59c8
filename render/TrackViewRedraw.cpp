#include "render/TrackView.h"

#include "render/ViewWindow.h"

int CTrackView::Redraw()
{
    Invalidate();
    return 0;
}

void CTrackView::SetViewCentre(float x, float y, float height)
{
    focus_ = {x, y, height};
    Invalidate();
    previousFocus_ = {x, y};
}
