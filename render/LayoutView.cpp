/*
 * Rebuilds a library index, with the worker stopped beforehand.
 */
#include "render/LayoutView.h"

#include "library/LibraryIndex.h"

void LayoutView::RebuildLibraryIndex(LibraryKind kind)
{
    StopWorker();
    LibraryIndexOf(kind).Rebuild();
}
