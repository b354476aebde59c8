#pragma once

#include "library/ModelState.h"

#include <string>

class cLibraryEntry;
class cTrackType;
class dxD3DApp;

// The workspace's small view of the model chosen in the tree, turning
// slowly: a stock model with the vehicles of its composition on track of
// its gauge, a scenery or overhead line model, a signal, or a track type.
class cMiniPreview
{
public:
    cMiniPreview();

    // The helper's settings for the small view: textures from the library,
    // its light, colours, lens and camera.
    static void SetUp(dxD3DApp& dx);
    // The track a stock model stands on: by its gauge, "Road" for a road
    // vehicle, else "Concrete".
    static cTrackType* TrackFor(const cLibraryEntry& model);

    // One frame: turns on a little and draws the model named `selected`
    // of the workspace category.
    void DrawMiniPreview(dxD3DApp& dx, const std::string& selected, int category);
    // The model at (a, h, b), or its composition in a row, on a straight of
    // the track as long as the row.
    void DrawModelAndConsist(dxD3DApp& dx, float a, float b, float h, cLibraryEntry& record,
                             cLibraryEntry* track);

    double GetAngle() const { return angle_; }
    cModelState& GetState() { return state_; }

private:
    double angle_ = 0.0;
    cModelState state_;
};
