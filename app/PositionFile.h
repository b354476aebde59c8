#pragma once

#include <string>
#include <vector>

// A position file (.trkp) opens with three strings: the title of the layout
// it was saved from, the position's own title and a string kept empty. Its
// body is cTrackDoc::SerializePosition.

// The name the open layout goes by, which position files record: the file
// name of its path, "Untitled" for a layout never saved.
std::string DocumentTitle(const std::string& layoutPath);

// Where "Load Position" looks first: the folder of the layout's file, or the
// root folder for a layout never saved.
std::string PositionFolderOf(const std::string& layoutPath);

struct PositionFileEntry
{
    std::string title;
    std::string path;
};

// The position files in `folder` saved from a layout titled `layoutTitle`,
// letter case ignored, in directory order. A file whose opening strings
// cannot be read is passed over.
std::vector<PositionFileEntry> ListPositionFiles(const std::string& folder, const std::string& layoutTitle);
