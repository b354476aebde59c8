#pragma once

#include <string>

// The layout file itself is cTrackDoc::SerializeLayout.

// A differential file (".trkd" in any letter case) holds changes to a
// layout, never a layout.
bool IsDifferentialFilePath(const std::string& path);

// The document's companion file of a layout: the layout's path with ".trk3"
// replaced by ".xml", when that file exists; empty otherwise.
std::string CompanionFilePath(const std::string& layoutPath);

// The readme goes where the readme viewer, when the program has one, shows
// it from: readme.htm in the program folder, which the viewer then opens.
void ShowReadme(const std::string& readme);
