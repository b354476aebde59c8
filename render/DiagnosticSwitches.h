#pragma once

// The diagnostic bar's switches, for the whole program.
namespace Diagnostics
{
// The frame statistics add the link build queues.
inline bool DetailedStatistics = false;
// Shown only on its own button; switching it makes the ground's blocks anew.
inline bool TerrainBlockCheck = false;
// Signals place their AWS ramps once and keep the place.
inline bool CacheAwsRamps = false;
// The frame statistics list the scene passes' times, and the trace window
// plots the frame's timings.
inline bool TimingList = false;
} // namespace Diagnostics
