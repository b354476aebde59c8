#pragma once

#include "library/TrackList.h"

#include <functional>
#include <string>

class cLink;
class cLibraryEntry;
class cModelPart;
class cSceneryItem;
class xDirectX;
class xObject;
struct GeometryTask;
struct StripPart;
struct TaskCurve;

// How many masts, wire spans and catenary sub-segments a link gets, and the
// vertices its wires need.
struct OhleLayout
{
    int posts = 0;
    int spans = 0;
    int subSegments = 0;
    int wireVertices = 0;
};
OhleLayout MeasureOhle(float length, float postSpacing);

// A track texture's registered name may start with its repeat length and a
// '/', as in "4/ballast.bmp".
struct TrackTexture
{
    std::string name;
    float repeat = 1.0f;
    // The name carried a repeat length of its own.
    bool repeatGiven = false;
};
TrackTexture SplitTrackTexture(const std::string& registeredName);
// The repeat length nearest to `repeat` that fits a whole number of times
// into the link; infinite when not even half a repeat fits.
float FitRepeatLength(float length, float repeat);

// What building a link's geometry reads from the view and the program.
struct LinkBuildSettings
{
    xDirectX* device = nullptr;
    bool showOhle = true;
    bool disableTween = false;
    bool useTrackModels3D = false;
    // Share of free texture memory; at 10 or less no sleepers are made.
    int resourcePercentage = 100;
    // The render object drawing a library model; null when it has none.
    std::function<xObject*(cLibraryEntry&)> modelObject;
    cTrackType::SceneryModelFinder findSceneryModel;
    // The library model of a scenery item placed on a link; null when the
    // layout's scenery types name none.
    std::function<cLibraryEntry*(const cSceneryItem&)> sceneryItemModel;
};

// Builds the render objects of a link that has none: the track type's
// cross-section, flowing water, sleepers, overhead line and the models
// repeated along the track (the track type's includes and the link's
// scenery) on the main chain, and the rails at its junction ends in key frames for the points.
// Each object gets its buffers locked and a geometry task that the view's
// worker runs; nothing is computed here.
void BuildLinkGeometry(cLink& link, const LinkBuildSettings& settings);

// The link's cubic curve from its nodes, relative to the start node; both
// nodes must exist.
TaskCurve LinkCurve(const cLink& link);

// Copies what the worker needs of the link and its nodes into the task.
void DescribeLinkForTask(const cLink& link, GeometryTask& task);

// A track type's part as a strip across the track.
StripPart StripPartOf(const cModelPart& part);
