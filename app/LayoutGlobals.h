#pragma once

#include "app/LayoutVersion.h"

#include <cstdint>
#include <string>

// Program-wide state that every element's storage and destruction consults.

// The format of the file being read or written: set before every store, and
// to the file's own value as soon as a load has read the header.
extern std::int16_t LayoutFileVersion;
// This program's build number, written into every layout and position file.
extern std::int32_t ProgramBuild;
// Build numbers any program can have written. A file claiming another one is
// no layout or is damaged, and is not asked for a newer program.
inline constexpr std::int32_t LowestProgramBuild = 1;
inline constexpr std::int32_t HighestProgramBuild = 100000;

// Set while a file is merged into the open layout.
extern bool MergingLayout;
// Set while only the fixed objects are written (no trains, no run-time state).
extern bool SaveFixedOnly;
// Set while only an area is written; the bounds are min x, max x, min y, max y.
extern bool SaveAreaOnly;
extern float SaveAreaBounds[4];

// Trees read or written by the current operation.
extern int LoadedTreeCount;
// Stock names already reported missing during one load.
extern std::string MissingStockReported;

// Set while a whole layout is being freed: only then do node and link
// destructors free their chains.
extern bool BulkDeleteFlag;

// Simulated seconds one step of the simulation stands for: 1, or 10 while the
// view runs ahead, when the document runs each of them as a tick of its own.
extern std::int16_t ClockStepSeconds;

// The reduced edition.
extern bool CadetMode;
