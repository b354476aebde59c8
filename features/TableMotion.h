#pragma once

class CTrain;
class cNode;

// The movement a turntable and a roundhouse give the train they hold: the
// train lies on a line through the table's centre, its middle `travelOffset`
// metres along that line from the centre (negative towards the far end).

// Puts every vehicle of the train whose head is `head` on the line through
// (x, y) at `angle`: end points, bogies, centre and both headings, which face
// the way the train is driven. With `carried`, the vehicles each vehicle
// carries are placed on the same line around their carrier.
void PlaceTrainOnLine(CTrain& head, float x, float y, double angle, float travelOffset, bool carried);

// Moves every vehicle's centre `step` metres along `angle` and its running
// distance with it (the other way for a vehicle running reversed).
void MoveTrainAlong(CTrain& head, double angle, float step);

// Turns `angle` towards `target` by at most `step`, without passing it.
// Answers whether the target has been reached.
bool TurnTowards(float& angle, float target, float step);

// Takes the vehicle off the track and out of the occupants of every link at
// both ends of `node`, where a train handed back stands.
void LeaveNodeLinks(CTrain& vehicle, cNode* node);
