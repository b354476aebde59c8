#pragma once

#include <string>

// This build's file version, e.g. "108.0.2.6"; its leading number is
// ProgramBuild, which layout files carry and compare on load. Empty until
// ReadProgramVersion runs.
extern std::string ProgramFileVersion;

// The product version of this build.
std::string ProgramProductVersion();
// What the program is, and the mark of this particular build (empty for an
// ordinary one), as the splash shows them.
std::string ProgramDescription();
std::string ProgramSpecialBuild();

// Sets ProgramFileVersion and ProgramBuild from the build and records the
// version as Version/ver in the program's settings.
void ReadProgramVersion();
