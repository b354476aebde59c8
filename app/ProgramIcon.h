#pragma once

#include <string>

// Vireon's icon for the desktop: a track running towards the horizon under
// an evening sky, as a scalable picture (SVG) that the desktop entry names.
std::string ProgramIconSvg();

// The icons of the file types, as scalable pictures (SVG) that the desktop
// shows for files of each MIME type. Layouts and layout changes show the
// program's picture on a page, packages on a parcel; the library's model
// files show the model editor's: a block on a page, in the colour of the
// model's workspace tab.
enum class FileTypeIcon
{
    Layout,
    LayoutChanges,
    Package,
    StockModel,
    SceneryModel,
    SignalModel,
    TrackModel,
};

std::string FileTypeIconSvg(FileTypeIcon icon);
