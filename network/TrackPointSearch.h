#pragma once

class CVRNMap;
class cLink;

// A point on the layout's track: the link, the distance along it from its
// start node, its length and the height of the track there.
struct TrackPoint
{
    cLink* link = nullptr;
    float along = 0.0f;
    float length = 0.0f;
    float height = 0.0f;
};

// The first link the map lists around (x, y) whose curve comes closer than
// `tolerance` to the point (cLink::NearestPoint). Only the links registered
// in the map areas around the point are asked, never the whole layout.
bool FindTrackPointNear(const CVRNMap& map, float x, float y, float tolerance, TrackPoint& found);
