#pragma once

class CTrackView;

// The followed train's cab display, when the view shows it, and its driving
// advice while its cab window is open.
void DrawTrainOverlays(CTrackView& view);
