#pragma once

class CTrackView;

// The smoke pass: the view's puffs with the shared smoke texture.
void RenderSmoke(CTrackView& view);
