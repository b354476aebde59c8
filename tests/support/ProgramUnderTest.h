#pragma once

// The environment variable with which tests give the programs a folder of
// their own, as the programs name it.
inline constexpr const char* ProgramFolderVariable = "VIREON_HOME";
