#pragma once

#include "library/TrackList.h"

#include <functional>

class CTrackView;
class cLink;
class xObject;

// Drawing a link in the 3D view: its main chain at the start node and the
// rails of its junction ends blended between the settings of the points.

// Queues a link without geometry for building (once), then draws what it
// has: the drawing a rebuild replaces until the new one is ready. `dim`
// draws the main chain half transparent and 0.1 lower; `noDarkness` draws it
// fully lit whatever the link's darkness.
void RenderLink(cLink& link, CTrackView& view, bool dim, bool noDarkness);

// The overlay line along the link of "Signal locking and routing": red
// when occupied, green when reserved; broken where the curve leaves the
// screen.
void DrawReservationLine(const cLink& link, CTrackView& view, bool occupied);

// Whether the link is drawn this frame: an end is visible within the track
// drawing distance or right by the camera, or, when the camera is closer to
// an end than the link is long, a point of the curve every 2 m is.
bool IsLinkInView(const cLink& link, const CTrackView& view);

// Throws the link's render objects away when both ends lie at or beyond the
// track drawing distance (plan) from the camera; true when it did.
bool CheckLinkDiscard(cLink& link, CTrackView& view);
// Takes the link off the build queue and hands its chains to the delete
// queue.
void DiscardLinkRenderObjects(cLink& link, CTrackView& view);
// For a link that changed: builds it anew while its present drawing goes on
// being drawn until the new one is ready.
void ReplaceLinkRenderObjects(cLink& link, CTrackView& view);
// Hands chains a device reset released to the delete queue, so that the
// link is built again.
void ReleaseStaleLinkObjects(cLink& link, CTrackView& view);

// Where the wing rail models at points come from: the model of a name, and
// the drawing of a model (null while it has none).
struct SwitchWingModels
{
    cTrackType::SceneryModelFinder find;
    std::function<xObject*(cLibraryEntry& model)> drawing;
};
// The wing rails of the link's track type at each of its junction ends, at
// the frog of the node there, turned along the rail the link leaves by.
void DrawSwitchWings(cLink& link, CTrackView& view, const SwitchWingModels& models);
