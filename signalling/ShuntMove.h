#pragma once

class CTrain;
class cTrackDoc;

// "Set Shunt Move": the followed train is sent through the signals ahead of
// it to a chosen place. The view's command calls SetShuntMove with its
// followed train and the chosen point, and cTrackDoc::ClearTrackPath when a
// move is already pending.

// Cancels the routes of the signals ahead of the train and puts them on, and
// forgets the train's stop and signal positions.
void ClearTrainRouteAhead(cTrackDoc& document, CTrain& train);

// Releases the signals ahead, finds a path from the train to the node at
// (x, y) (or, between nodes, to the start node of the link there), stores it
// in the document and marks its links with the shunt-move reservation. False
// when there is no target node or no path; the signals are released anyway.
bool SetShuntMove(cTrackDoc& document, CTrain& train, float x, float y);
