#pragma once

#include "terrain/DigitisedLine.h"

class CTrackView;
class wxWindow;

// Turns the digitiser's current line into layout content by the active tool
// (terrain points, coastline, trees, elevation import or track). Whatever the
// tool did, and when its dialog was cancelled, the line is emptied.
void CommitDigitisedLines(wxWindow* parent, CTrackView& view, DigitiserCommitInput& input);
