#include "render/TrackView.h"

#include "library/LibraryIndex.h"
#include "platform/core/Strings.h"
#include "render/DisplayRanges.h"

CTrackView::CTrackView(cTrackDoc* document) : document_(document) {}

void CTrackView::Init()
{
    fastForwarding_ = false;
    ResetDisplayRanges();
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

void CTrackView::RebuildLibraryIndex(LibraryKind kind)
{
    StopWorker();
    LibraryIndexOf(kind).Rebuild();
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

void CTrackView::PauseSimulation()
{
    requests_.push_back("PauseSimulation");
}

void CTrackView::RunSimulation()
{
    requests_.push_back("RunSimulation");
}
