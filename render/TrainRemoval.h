#pragma once

class CTrackView;
class CTrain;

// Takes the whole train the vehicle belongs to off the view's layout: its
// cab windows close, the view stops following it, and the view is redrawn.
void RemoveTrainFromLayout(CTrackView& view, CTrain& vehicle);
