#pragma once

#include <string>
#include <vector>

// A position file (.trkp) opens with three strings: the title of the layout
// it was saved from, the position's own title and a string kept empty. Its
// body is cTrackDoc::SerializePosition.

// The name the open layout goes by, which position files record: the file
// name of its path in UTF-8, "Untitled" for a layout never saved.
std::string DocumentTitle(const std::string& layoutPath);

// Where "Load Position" looks first and "Save Position" puts a bare name:
// the folder of the layout's file, or the Layouts folder of the program
// folder for a layout never saved.
std::string PositionFolderOf(const std::string& layoutPath);

// The file "Save Position" writes for the name typed: a relative name goes
// into PositionFolderOf(layoutPath), and a name without an extension gets
// ".trkp".
std::string PositionFilePath(const std::string& name, const std::string& layoutPath);

struct PositionFileEntry
{
    std::string title;
    std::string path;
};

// The position files in `folder` saved from a layout titled `layoutTitle`,
// letter case ignored, in directory order. A file whose opening strings
// cannot be read is passed over.
std::vector<PositionFileEntry> ListPositionFiles(const std::string& folder, const std::string& layoutTitle);
