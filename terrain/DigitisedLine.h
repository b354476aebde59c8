#pragma once

#include <vector>

// A point of the map digitiser's current line: layout metres (x east, y
// north) and the elevation that was current when it was clicked.
struct DigitisedPoint
{
    float x = 0.0f;
    float y = 0.0f;
    float elevation = 0.0f;
};

// The digitiser's tools, in the order its toolbar and sessions know them.
enum class DigitiserTool : signed char
{
    None,
    FirstDatum,
    SecondDatum,
    Contour,
    Track,
    DoubleTrack,
    Text,
    Coastline,
    TreeArea,
    FirstGeoPoint,
    ElevationArea,
    SecondGeoPoint,
};

// How latitude and longitude map onto the layout: through the two reference
// points clicked on the map, or, with a tile session loaded, through the
// session's rectangle (its south-west corner at layout 10000, 10000).
struct DigitiserGeoReference
{
    double geoX1 = -1.0, geoY1 = -1.0, geoLat1 = 0.0, geoLon1 = 0.0;
    double geoX2 = -1.0, geoY2 = -1.0, geoLat2 = 0.0, geoLon2 = 0.0;
    bool hasSession = false;
    double latMin = 0.0, latMax = 0.0, longMin = 0.0, longMax = 0.0;
};

// What a Commit acts on: the whole current line, by the tool active now.
struct DigitiserCommitInput
{
    DigitiserTool tool = DigitiserTool::None;
    std::vector<DigitisedPoint>& line;
    float elevation = 0.0f;       // contour elevation; coastline "Left"
    float secondElevation = 0.0f; // coastline "Right"
    DigitiserGeoReference geo;
};
