#pragma once

#include <cstdint>
#include <string>

namespace platform
{
class Archive;
}

// The layout file itself is cTrackDoc::SerializeLayout.

// Layout and position files open with the build of the program that wrote
// them. A number no program can have (random bytes, a damaged file) throws
// an ArchiveError, so that the file reads as damaged rather than as asking
// for a newer program.
void RequirePlausibleBuild(const platform::Archive& archive, std::int32_t build);

// A differential file (".trkd" in any letter case) holds changes to a
// layout, never a layout.
bool IsDifferentialFilePath(const std::string& path);

// The document's companion file of a layout: the layout's path with ".trk3"
// replaced by ".xml", when that file exists; empty otherwise.
std::string CompanionFilePath(const std::string& layoutPath);

// The readme goes where the readme viewer, when the program has one, shows
// it from: readme.htm in the program folder, which the viewer then opens.
void ShowReadme(const std::string& readme);
