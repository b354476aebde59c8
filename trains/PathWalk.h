#pragma once

#include "trains/Train.h"

class cLink;
class cNode;
class cTrackDoc;

// A point of the track found by a PathWalk.
struct PathPoint
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // The bearing of the track the way the walk goes.
    double heading = 0.0;
    const cLink* link = nullptr;
    // The node the walk entered the link at, and the way from it.
    const cNode* from = nullptr;
    float along = 0.0f;
};

// A walk back along a head's path history from one of its nodes, link by
// link, for laying the vehicles behind the front. Distances asked must not
// decrease from one question to the next: the walk only goes on.
class PathWalk
{
public:
    using Point = PathPoint;

    // `behind`, when given, is the node of the entry after `entry`, as the
    // caller already found it, so that the walk need not look it up again.
    PathWalk(cTrackDoc& document, const CTrain& head, int entry, const cNode& node,
             const cNode* behind = nullptr);
    // The point `distance` back from the first node; false where the known
    // track ends first.
    bool At(float distance, Point& point);
    // As At, the bearing of the track left out: where a vehicle's end lies.
    bool PlaceAt(float distance, Point& point);
    // Only the link under the point, and the node the walk entered it at.
    void LinkAt(float distance, Point& point);

private:
    // Onto the next link of the history; false at its end.
    bool Advance();
    bool PointAt(float distance, Point& point, bool withHeading);

    cTrackDoc& document_;
    const CTrain& head_;
    int entry_;
    const cNode* node_;
    const cLink* link_ = nullptr;
    int behindEntry_;
    const cNode* behind_;
    // The distance walked up to node_.
    float base_ = 0.0f;
};
