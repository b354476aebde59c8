/*
 * Carries the digitiser's map path, calibration and reference points to and from an archive. Of
 * copies them out of a Digitiser for Write to store; Read fills a session that ApplyTo then copies
 * into a Digitiser. Nothing in the stream names its fields, so Write and Read must keep the same
 * order and types.
 */
#include "terrain/DigitiserSession.h"

#include "platform/core/Archive.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cctype>

DigitiserSession DigitiserSession::Of(const Digitiser& digitiser)
{
    DigitiserSession session;
    session.mapPath = digitiser.mapPath;
    // A session made here has flags 0x81 when calibrated and 0x80 when not, so Write appends the
    // points even if they were never set.
    session.flags = (digitiser.calibrated ? Calibrated : 0) | HasReferencePoints;
    session.offsetX = digitiser.offsetX;
    session.offsetY = digitiser.offsetY;
    session.scaleX = digitiser.scaleX;
    session.scaleY = digitiser.scaleY;
    const DigitiserGeoReference& geo = digitiser.geo;
    session.geoX1 = geo.geoX1;
    session.geoY1 = geo.geoY1;
    session.geoLat1 = geo.geoLat1;
    session.geoLon1 = geo.geoLon1;
    session.geoX2 = geo.geoX2;
    session.geoY2 = geo.geoY2;
    session.geoLat2 = geo.geoLat2;
    session.geoLon2 = geo.geoLon2;
    return session;
}

void DigitiserSession::Write(platform::Archive& archive) const
{
    // Paths are the file system's names; the file keeps them in Windows-1252.
    archive << platform::Utf8ToCp1252(mapPath) << flags << offsetX << offsetY << scaleX << scaleY;
    if ((flags & HasReferencePoints) != 0)
        archive << geoX1 << geoY1 << geoLat1 << geoLon1 << geoX2 << geoY2 << geoLat2 << geoLon2;
}

DigitiserSession DigitiserSession::Read(platform::Archive& archive)
{
    DigitiserSession session;
    archive >> session.mapPath >> session.flags >> session.offsetX >> session.offsetY >> session.scaleX >>
        session.scaleY;
    // The flags are already read here and tell whether eight doubles follow; without the bit the
    // points stay 0.
    if ((session.flags & HasReferencePoints) != 0)
        archive >> session.geoX1 >> session.geoY1 >> session.geoLat1 >> session.geoLon1 >> session.geoX2 >>
            session.geoY2 >> session.geoLat2 >> session.geoLon2;
    session.mapPath = platform::Cp1252ToUtf8(session.mapPath);
    return session;
}

void DigitiserSession::ApplyTo(Digitiser& digitiser) const
{
    digitiser.mapPath = mapPath;
    digitiser.calibrated = (flags & Calibrated) != 0;
    digitiser.offsetX = offsetX;
    digitiser.offsetY = offsetY;
    digitiser.scaleX = scaleX;
    digitiser.scaleY = scaleY;
    // Without the bit the digitiser keeps its own reference points instead of taking this
    // session's zeros.
    if ((flags & HasReferencePoints) == 0)
        return;
    DigitiserGeoReference& geo = digitiser.geo;
    geo.geoX1 = geoX1;
    geo.geoY1 = geoY1;
    geo.geoLat1 = geoLat1;
    geo.geoLon1 = geoLon1;
    geo.geoX2 = geoX2;
    geo.geoY2 = geoY2;
    geo.geoLat2 = geoLat2;
    geo.geoLon2 = geoLon2;
}

bool IsXmlSessionName(const std::string& path)
{
    std::string lower = path;
    // std::tolower is undefined for negative values, hence the unsigned char for path bytes above
    // 0x7F.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The size test comes first because size() - 4 would wrap for a shorter name.
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".xml") == 0;
}
