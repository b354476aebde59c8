#include "render/TrackView.h"

#include "render/DisplayRanges.h"

CTrackView::CTrackView(cTrackDoc* document) : document_(document) {}

void CTrackView::Init()
{
    ResetDisplayRanges();
}
