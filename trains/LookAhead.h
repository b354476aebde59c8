#pragma once

#include <optional>

// The braking curve: the highest speed at which a train `brakingDistance`
// metres (see BrakingDistance) from a speed target still comes down to the
// target's speed in time.
float BrakingCurveSpeed(float brakingDistance, float targetSpeed, double brakeFactor);

// The speed that brings a train to its timetabled stop `distance` metres
// away at minute `stopMinute` of the day; none unless the stop is due
// within the coming hour.
std::optional<float> TimetableSpeedCap(float distance, int stopMinute, int hour, int minute, int second);

// The distance the braking curve measures for a target whose centre lies
// `distance` metres (straight line) from the head's: targets above 5 m/s
// get a run-in of 75 m, and the stop target is measured to the front of a
// head `headLength` long, with a margin. Never below 0.
float BrakingDistance(float distance, float targetSpeed, bool stopTarget, float headLength);
