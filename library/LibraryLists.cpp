/*
 * Loads the three type lists and then both model indices one after another, announcing each step
 * before its work starts.
 */
#include "library/LibraryLists.h"

#include "library/LibraryIndex.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "platform/core/Host.h"

void LoadLibraryLists()
{
    platform::Host& host = platform::CurrentHost();
    // Has to stay a named local: it lives until the function ends and so spans all five loads.
    const platform::ScopedProgress progress("Loading the library");
    host.AddProgressLine("Track types");
    TrackTypeList.Load();
    host.AddProgressLine("Overhead line types");
    OhleTypeList.Load();
    host.AddProgressLine("Signal types");
    SignalTypeList.Load();
    host.AddProgressLine("Stock index");
    StockIndex.Load();
    host.AddProgressLine("Scenery index");
    SceneryIndex.Load();
}
