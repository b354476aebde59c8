#pragma once

// The diagnostic bar's switches, for the whole program.
namespace Diagnostics
{
// The frame statistics add the link build queues.
inline bool DetailedStatistics = false;
// Shown only on its own button; switching it makes the ground's blocks anew.
inline bool TerrainBlockCheck = false;
} // namespace Diagnostics
