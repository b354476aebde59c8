#pragma once

#include "terrain/DigitisedLine.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform
{
class Random;
}

// The choices of "Import DEM Data": every sample, or about one in spacing²
// (1 to 5, kept at 100, 25, 11, 6 or 4 per cent), each optionally the mean
// of the samples within `spacing` rows and columns of it.
struct DemImportChoice
{
    int spacing = 1;
    bool averageSamples = false;
};

// Where an imported sample goes: layout x, y and the height in whole metres.
using DemPointSink = std::function<void(float x, float y, float z)>;
// The row being imported and the image's height.
using DemRowProgress = std::function<void(std::uint32_t row, std::uint32_t height)>;

// Per cent of the samples kept at that spacing.
int DemKeptPercentage(int spacing);

// Imports the heights of the GeoTIFF `file` that fall inside the outline,
// positioned through `geo`: a sample lands within half a metre of its mapped
// place, voids are never imported nor averaged in. Only the rows and columns
// the outline's box needs (and the averaging reaches) are read, a few rows at
// a time. Tags the import does not know and a tie point that is not the
// image's first sample are told in message boxes and do not stop it.
// Raises DemImportError, before any point is added, for a file outside the
// form elevation tiles have, reference points that do not span both a
// latitude and a longitude, or an outline that encloses nothing. Answers the
// number of points handed to `addPoint`.
std::size_t ImportGeoTiffHeights(const std::filesystem::path& file, const std::vector<DigitisedPoint>& outline,
                                 const DigitiserGeoReference& geo, const DemImportChoice& choice,
                                 platform::Random& random, const DemPointSink& addPoint,
                                 const DemRowProgress& progress = {});
