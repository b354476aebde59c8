#pragma once

// Start-up, and again after a package with models was installed: the track,
// overhead line and signal type lists are scanned, then the stock and scenery
// indices are read (or built), while the progress window says which.
void LoadLibraryLists();
