#pragma once

#include "app/DrawnObject.h"

#include <cstdint>

class cOHLEType;
class cTrackType;
class xObject;

// The head of a chain of render objects, freed with its chain.
using RenderChain = DrawnPtr<xObject>;

// What the 3D view keeps with each link: the render objects built for it,
// whether it waits in the view's build queue, the library types it was
// built from and the state of the points at its ends.
struct LinkRenderState
{
    // Head of the main chain, which frees the chain with it; null while the
    // link is not built.
    RenderChain mainObject;
    // Head of the rails drawn between the key frames of the points; null
    // when no end is a junction or tweening is off.
    RenderChain junctionObject;
    // The two chains a rebuild replaced, drawn in place of the new ones until
    // the worker has made their geometry, so that the link never vanishes.
    RenderChain outgoingMainObject;
    RenderChain outgoingJunctionObject;
    bool buildRequested = false;
    cTrackType* trackType = nullptr;
    cOHLEType* ohleType = nullptr;
    // Set when the link's track type was missing: the link is not queued
    // again, nor the missing type reported again, until its type changes.
    bool trackTypeMissing = false;
    std::int32_t missingTrackTypeId = 0;

    // Per end, start (0) and end (1).
    bool junction[2] = {};
    bool selected[2] = {};
    bool divergesLeft[2] = {};
    bool mainSlot[2] = {};

    // Which key frame of the junction chain shows the points: bit 0 set
    // when the start end is a junction set against the link, bit 1 the
    // same at the end end. While the points move, the previous shape is
    // weighted by the fade, which falls from 1 to 0 over 80 draws.
    std::int32_t routeSetState = 0;
    std::int32_t previousRouteSetState = 0;
    float routeSetFade = 0.0f;
};
