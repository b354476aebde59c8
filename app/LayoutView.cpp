#include "app/LayoutView.h"

#include "library/LibraryIndex.h"
#include "library/TrackList.h"

void LayoutView::RebuildLibraryIndex(LibraryKind kind)
{
    StopWorker();
    LibraryIndexOf(kind).Rebuild();
    // Wing rails and sleepers are drawn from the rebuilt index from now on.
    if (kind == LibraryKind::Scenery)
        TrackTypeList.ForgetSceneryModels();
}
