#pragma once

#include "library/LibraryIndex.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"

// What a test that loaded the library leaves for the next one: both indexes
// empty with nothing retired, and the type lists empty.
inline void UnloadLibrary()
{
    for (cLibraryIndex* index : {&StockIndex, &SceneryIndex})
    {
        index->Clear();
        index->ReleaseRetired();
    }
    OhleTypeList.Clear();
    TrackTypeList.Clear();
    SignalTypeList.Clear();
}
