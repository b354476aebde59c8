#pragma once

class CTrackView;
class cTrackDoc;

// The trains pass of the scene: every train of the document near enough to
// the camera draws its vehicles.
void DrawTrains(CTrackView& view, cTrackDoc& document);
