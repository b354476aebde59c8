#pragma once

#include "terrain/Digitiser.h"

#include <string>

namespace platform
{
class Archive;
}

// A digitiser session file (.DGTS): the map picture's path, the calibration
// and the two latitude/longitude reference points, field by field with no
// header.
struct DigitiserSession
{
    static constexpr std::int32_t Calibrated = 0x01;
    static constexpr std::int32_t HasReferencePoints = 0x80;

    std::string mapPath;
    std::int32_t flags = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    double geoX1 = 0.0, geoY1 = 0.0, geoLat1 = 0.0, geoLon1 = 0.0;
    double geoX2 = 0.0, geoY2 = 0.0, geoLat2 = 0.0, geoLon2 = 0.0;

    // The session of the digitiser as it stands; the reference points always
    // go with it.
    static DigitiserSession Of(const Digitiser& digitiser);
    void Write(platform::Archive& archive) const;
    // Raises ArchiveError when the file ends early.
    static DigitiserSession Read(platform::Archive& archive);
    // Into the digitiser: the path and calibration, and the reference points
    // when the file has them. The picture is loaded by the caller.
    void ApplyTo(Digitiser& digitiser) const;
};

// True for a session file name that is read as a tile session (XML): one
// ending in ".xml" in any case.
bool IsXmlSessionName(const std::string& path);
