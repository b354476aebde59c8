#pragma once

#include "terrain/Digitiser.h"

#include <optional>
#include <string>
#include <vector>

// Map calibration files (.gmi) beside a map picture: two lines not read, the
// picture's width and height in pixels, then calibration points, one a line,
// as "column;row;longitude;latitude".

struct GmiPoint
{
    int x = 0;
    int y = 0;
    double longitude = 0.0;
    double latitude = 0.0;
};

// The first two lines of the file that hold ";" after their first
// character, as the single picture's reference points; nothing when the
// file cannot be read.
std::vector<GmiPoint> ReadPictureCalibration(const std::string& path);

// The tile the file describes, named after the file with ".gmi" replaced by
// ".jpg": its edges from the point of line 5 and the last point line after
// it. None when the file cannot be read or its two points do not span the
// picture both ways (one point only, or equal columns or rows).
std::optional<MapTile> ReadTileCalibration(const std::string& folder, const std::string& fileName);

// The tiles of the session's map folder that overlap its rectangle, in the
// folder's listing order (names sorted ignoring case; ".gmi" in any case).
std::vector<MapTile> ScanMapTiles(const MapSessionBounds& bounds);
