#include "render/TrainDrawing.h"

// Vehicles have no render objects yet: the pass draws nothing.
void DrawTrains(CTrackView&, cTrackDoc&) {}
