/*
 * Gives the feature commands their ids and hands out the table that is keyed by them. Each id is a
 * menu resource number less CommandIdOffset, the form the shared command table uses. The table
 * behind FeatureCommandEntries has a row for each of these ids, so a new id needs a row there as
 * well.
 */
#pragma once

#include "render/gui/ViewCommandTable.h"

#include <span>

// The view's commands that put a new feature, signal or point indicator on
// the clicked node, and "Quick Sigs", "Set Drive on Sight" and "Edit Tag
// Mapping", by their menu ids.
namespace FeatureCommand
{
// The ids must stay distinct, as a command is known by its number alone. Taking off the same
// offset keeps their distances: 33399 and 33400, the train sink and the train source, still differ
// by 1.
constexpr int NewStop = 32808 - CommandIdOffset;
constexpr int NewReversal = 32816 - CommandIdOffset;
constexpr int NewUncouple = 32827 - CommandIdOffset;
constexpr int NewRouteChange = 32844 - CommandIdOffset;
constexpr int NewSignal = 32799 - CommandIdOffset;
constexpr int QuickSigs = 32881 - CommandIdOffset;
constexpr int NewSpeedRestriction = 32883 - CommandIdOffset;
constexpr int NewStockChange = 32910 - CommandIdOffset;
constexpr int NewDivider = 32921 - CommandIdOffset;
constexpr int NewCombiner = 32922 - CommandIdOffset;
constexpr int NewLocationMarker = 32996 - CommandIdOffset;
constexpr int NewTurntable = 32998 - CommandIdOffset;
constexpr int SetDriveOnSight = 33002 - CommandIdOffset;
constexpr int NewPanChange = 33090 - CommandIdOffset;
constexpr int NewTunnelMouth = 33101 - CommandIdOffset;
constexpr int NewShunt = 33117 - CommandIdOffset;
constexpr int LinkToNewRelease = 33118 - CommandIdOffset;
constexpr int NewPointIndicator = 33193 - CommandIdOffset;
constexpr int NewLevelCrossing = 33212 - CommandIdOffset;
constexpr int NewWhistle = 33214 - CommandIdOffset;
constexpr int NewReflector = 33261 - CommandIdOffset;
constexpr int NewSplitter = 33340 - CommandIdOffset;
constexpr int NewRouteTag = 33380 - CommandIdOffset;
constexpr int EditTagMapping = 33381 - CommandIdOffset;
constexpr int NewRoundHouse = 33389 - CommandIdOffset;
constexpr int NewGradientPost = 33392 - CommandIdOffset;
constexpr int NewIncrementer = 33398 - CommandIdOffset;
constexpr int NewTrainSink = 33399 - CommandIdOffset;
constexpr int NewTrainSource = 33400 - CommandIdOffset;
} // namespace FeatureCommand

// A view of a constant table; the caller neither owns nor frees it.
std::span<const ViewCommandEntry> FeatureCommandEntries();
