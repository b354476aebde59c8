#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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

// A layout's readme is written, unchanged, to readme.htm in the program
// folder, and shown by the readme viewer the program's window side installs
// (none in a program without windows). The viewer is told the folder of the
// file the readme came from: a readme may show the files there and in the
// program folder, and nothing else.
using ReadmeViewer = std::function<void(const std::string& readme, const std::filesystem::path& sourceFolder)>;
void SetReadmeViewer(ReadmeViewer viewer);
void ShowReadme(const std::string& readme, const std::filesystem::path& sourceFolder);
