#pragma once

#include <string>

class cTrackDoc;
class cXmlNode;

// Applies a differential file (see DifferentialWriter.h) to the open layout
// and marks it modified. False, with the reason shown and the layout left as
// it was, when the file is no zip archive, its entry cannot be read or its
// XML is damaged.
bool MergeDifferential(cTrackDoc& document, const std::string& path);

// Applies the elements of a differential file's root element: deletions
// first, then nodes, links, routes, and last labels, scenery and terrain.
// Each element is matched to the layout by plan position; an element whose
// target is not there is passed over, as are tags this program does not
// know.
void ApplyDifferential(cTrackDoc& document, const cXmlNode& root);
