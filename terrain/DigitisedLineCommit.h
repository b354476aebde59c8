#pragma once

#include "terrain/DigitisedLine.h"

#include <vector>

class LayoutView;
class cTrackDoc;
struct TreeBrush;
namespace platform
{
class Random;
}

// What the digitiser's Commit makes of a traced line, tool by tool, once its
// dialog (if any) has been answered. Terrain points go into the live ground
// without regeneration; the ground follows at the next regeneration.

// One terrain point per line point, at the elevation it was clicked with.
void CommitContour(cTrackDoc& document, const std::vector<DigitisedPoint>& line);

// Two rows of points 5 m either side of the line, from its second point on:
// `left` to the left of the direction of tracing, `right` to the right.
void CommitCoastline(cTrackDoc& document, const std::vector<DigitisedPoint>& line, float left, float right);

// Scatters trees of the brush's kinds and heights over the area the line
// encloses, on a grid of the brush's density, each within half a step of its
// grid point and clear of track. With no kind ticked, or an area that cannot
// be made, it beeps and logs why instead. Answers how many were planted.
int FillTreesInArea(cTrackDoc& document, const std::vector<DigitisedPoint>& line, const TreeBrush& brush,
                    platform::Random& random);

// The choices of the "Create Track" window.
struct DigitisedTrackOptions
{
    float initialElevation = 0.0f;
    float finalElevation = 0.0f;
    bool doubleLine = false;
    bool layAtTerrain = false;
};

// Lays single or double track along the line (two points at least) with the
// view's current track-laying options, climbing evenly from the initial to
// the final elevation along its length, or standing on the ground where
// asked and there is ground.
void LayDigitisedTrack(cTrackDoc& document, LayoutView& view, const std::vector<DigitisedPoint>& line,
                       const DigitisedTrackOptions& options);
