/*
 * Defines the program-wide layout state with its starting values: current format, no merge or
 * partial save under way, one-second steps.
 */
#include "app/LayoutGlobals.h"

std::int16_t LayoutFileVersion = CurrentLayoutFileVersion;
std::int32_t ProgramBuild = 0;
bool MergingLayout = false;
bool SaveFixedOnly = false;
bool SaveAreaOnly = false;
float SaveAreaBounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
int LoadedTreeCount = 0;
std::string MissingStockReported;
bool BulkDeleteFlag = false;
std::int16_t ClockStepSeconds = 1;
bool CadetMode = false;
