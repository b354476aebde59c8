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

// Each stage of a table's work (a drive, a pause, a turn) runs within the
// `seconds` left of the tick and takes only the time it needs: a stage that
// ends answers true and leaves the rest of the tick in `seconds` for the
// next stage, so that a long tick (running ahead) moves the table and its
// train as the view's short ticks do. A stage that goes on takes the whole
// tick and leaves `seconds` at 0.

// A train travels towards a point `distance` metres ahead at `speed`
// metres a second; `step` is how far it goes.
bool TravelWithin(float distance, float speed, float& seconds, float& step);

// Turns `angle` towards `target` at `rate` radians a second.
bool TurnWithin(float& angle, float target, float rate, float& seconds);

// Runs `timer` (seconds) down until it falls below 0.
bool WaitWithin(float& timer, float& seconds);

// Takes the vehicle off the track and out of the occupants of every link at
// both ends of `node`, where a train handed back stands.
void LeaveNodeLinks(CTrain& vehicle, cNode* node);
