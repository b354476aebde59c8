#include "render/TrackView.h"

#include "platform/core/Strings.h"

CTrackView::CTrackView(cTrackDoc* document) : document_(document) {}

void CTrackView::Init()
{
    fastForwarding_ = false;
    requests_.push_back("Init");
}

void CTrackView::ReleaseAll()
{
    requests_.push_back("ReleaseAll");
}

void CTrackView::StopWorker()
{
    requests_.push_back("StopWorker");
}

void CTrackView::UpdateDaylight(int flag)
{
    requests_.push_back(platform::Format("UpdateDaylight %d", flag));
}

void CTrackView::Repaint()
{
    requests_.push_back("Repaint");
}

void CTrackView::InvalidateLayoutMap()
{
    requests_.push_back("InvalidateLayoutMap");
}
