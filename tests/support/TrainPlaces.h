#pragma once

// Where the trains of a layout stand, to hold a run ahead against watching
// the same layout run at the view's tick.

#include "app/TrackDoc.h"
#include "trains/Train.h"

#include <cmath>
#include <vector>

// The view's own tick, at which a user watches the trains run.
constexpr float ViewTick = 0.025f;
// How far a run ahead may leave a train from where watching it run leaves
// it: the short ticks of a working train running ahead are not the view's.
constexpr float RunAheadTolerance = 5.0f;

struct TrainPlace
{
    float x = 0.0f;
    float y = 0.0f;
};

// The centre of every train, in the order of the train list.
inline std::vector<TrainPlace> TrainPlaces(cTrackDoc& document)
{
    std::vector<TrainPlace> places;
    for (const auto& train : document.GetTrainList())
    {
        float z = 0.0f;
        TrainPlace place;
        train->GetCentre(place.x, place.y, z);
        places.push_back(place);
    }
    return places;
}

inline float Apart(const TrainPlace& one, const TrainPlace& other)
{
    return std::hypot(one.x - other.x, one.y - other.y);
}
