#pragma once

#include <string>

class cTrackDoc;

// Applies a differential file to the open layout. Differential files cannot
// be merged yet: nothing is shown or changed, and the answer is false.
bool MergeDifferential(cTrackDoc& document, const std::string& path);
