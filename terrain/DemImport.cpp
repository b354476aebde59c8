/*
 * Turns the height samples of a GeoTIFF into terrain points inside a digitised outline. GeoMapping
 * carries degrees to layout metres, SpanWithin limits rows and columns to the outline's bounding
 * box, and ImportGeoTiffHeights tests each remaining sample against the outline's cells. Rows are
 * read once, in rising order, into a ring buffer just large enough for the averaging. The points
 * are then shifted a little, thinned at random and handed to addPoint.
 */
#include "terrain/DemImport.h"

#include "platform/core/Host.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "terrain/GeoTiffHeights.h"
#include "terrain/PolygonRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{

// Metres per degree of latitude, and of longitude at the equator.
constexpr double MetresPerDegree = 111180.0;
// The south-west corner of a tile session lies here in the layout.
constexpr double SessionOrigin = 10000.0;
// The outline's region is made of 10 m cells.
constexpr float RegionCell = 10.0f;

// Longitude and latitude to layout metres, each axis on its own.
class GeoMapping
{
public:
    explicit GeoMapping(const DigitiserGeoReference& geo) : geo_(geo)
    {
        if (geo.hasSession)
        {
            // A degree of longitude shrinks with the cosine of the latitude, to about half at 60
            // degrees. The session's southern edge sets one factor for the whole area.
            metresPerLongitude_ = std::cos(geo.latMin * 3.141 / 180.0) * MetresPerDegree;
            return;
        }
        // Equal reference longitudes or latitudes leave nothing to scale by.
        if (!(geo.geoLon2 != geo.geoLon1) || !(geo.geoLat2 != geo.geoLat1))
            throw DemImportError("The two latitude and longitude reference points must differ in both latitude and "
                                 "longitude before heights can be imported.");
    }

    // Without a session the two reference points span a straight line: if longitudes 10 and 11 lie
    // at 0 and 1000 m, 10.5 gives 500 m.
    double X(float longitude) const
    {
        if (geo_.hasSession)
            return (longitude - geo_.longMin) * metresPerLongitude_ + SessionOrigin;
        return geo_.geoX1 + (longitude - geo_.geoLon1) * (geo_.geoX2 - geo_.geoX1) / (geo_.geoLon2 - geo_.geoLon1);
    }
    double Y(float latitude) const
    {
        if (geo_.hasSession)
            return (latitude - geo_.latMin) * MetresPerDegree + SessionOrigin;
        return geo_.geoY1 + (latitude - geo_.geoLat1) * (geo_.geoY2 - geo_.geoY1) / (geo_.geoLat2 - geo_.geoLat1);
    }

private:
    // Held by reference, so the caller's geo reference must outlive the mapping.
    const DigitiserGeoReference& geo_;
    double metresPerLongitude_ = 0.0;
};

struct Span
{
    std::int64_t first = 0;
    std::int64_t last = -1; // empty while below first
};

// The indices whose mapped position lies within [low, high]: one run, as
// the mapping is linear.
template <typename Position> Span SpanWithin(std::uint32_t count, double low, double high, Position position)
{
    // Positions 0, 10, 20, 30 with limits 5 and 25 give first 1 and last 2. Testing every index
    // also suits positions that fall as the index rises, as the rows' do.
    Span span{0, -1};
    bool found = false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const double value = position(i);
        if (value >= low && value <= high)
        {
            if (!found)
                span.first = i;
            found = true;
            span.last = i;
        }
    }
    return span;
}

} // namespace

// About one sample in spacing squared, in whole per cent: spacing 3 keeps 100 / 9, so 11.
int DemKeptPercentage(int spacing)
{
    switch (spacing)
    {
    case 2:
        return 25;
    case 3:
        return 11;
    case 4:
        return 6;
    case 5:
        return 4;
    default:
        return 100;
    }
}

// Bad reference points or a bad outline throw before the image is opened. Returns the number of
// points added, or 0 without any progress call when image and outline do not meet.
std::size_t ImportGeoTiffHeights(const std::filesystem::path& file, const std::vector<DigitisedPoint>& outline,
                                 const DigitiserGeoReference& geo, const DemImportChoice& choice,
                                 platform::Random& random, const DemPointSink& addPoint, const DemRowProgress& progress)
{
    const GeoMapping mapping(geo);
    const std::optional<PolygonRegion> region = PolygonRegion::Make(outline, RegionCell);
    if (!region)
        throw DemImportError("Outline the area to import with three points at least.");
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, maxY = -minX;
    for (const DigitisedPoint& point : outline)
    {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }

    const GeoTiffHeights image(file);
    for (const std::uint16_t tag : image.UnknownTags())
        platform::ShowMessage(platform::Format("Unknown tag: %d", tag));
    if (!image.TiedAtOrigin())
        platform::ShowMessage("Unexpected datum reference");

    // Spacings outside 1 to 5 are pulled to the nearer end, so 0 keeps every sample.
    const int spacing = std::clamp(choice.spacing, 1, 5);
    const int kept = DemKeptPercentage(spacing);
    const int reach = choice.averageSamples ? spacing : 0;
    const std::uint32_t width = image.Width();
    const std::uint32_t height = image.Height();
    const auto tieX = static_cast<float>(image.TieLongitude());
    const auto tieY = static_cast<float>(image.TieLatitude());
    const auto scaleX = static_cast<float>(image.ScaleX());
    const auto scaleY = static_cast<float>(image.ScaleY());
    const auto rowY = [&](std::uint32_t r) { return mapping.Y(tieY - static_cast<float>(r) * scaleY); };
    const auto columnX = [&](std::uint32_t c) { return mapping.X(tieX + static_cast<float>(c) * scaleX); };

    const Span rows = SpanWithin(height, minY, maxY, rowY);
    const Span columns = SpanWithin(width, minX, maxX, columnX);
    if (rows.last < rows.first || columns.last < columns.first)
        return 0;

    // The samples read: the outline's columns and rows and as far round them
    // as the averaging reaches, 2 × reach + 1 rows at a time.
    const std::int64_t readFirst = std::max<std::int64_t>(columns.first - reach, 0);
    const std::int64_t readLast = std::min<std::int64_t>(columns.last + reach, width - 1);
    const auto readWidth = static_cast<std::size_t>(readLast - readFirst + 1);
    const std::size_t windowRows = 2 * static_cast<std::size_t>(reach) + 1;
    std::vector<std::int16_t> window(windowRows * readWidth);
    // Row r lives in slot r modulo windowRows. With a reach of 2 there are 5 slots: row 7
    // overwrites row 2, which row 5 no longer needs as it averages rows 3 to 7.
    const auto rowSamples = [&](std::int64_t r) { return &window[static_cast<std::size_t>(r) % windowRows * readWidth]; };
    std::vector<double> xs(static_cast<std::size_t>(columns.last - columns.first + 1));
    for (std::size_t i = 0; i < xs.size(); ++i)
        xs[i] = columnX(static_cast<std::uint32_t>(columns.first + static_cast<std::int64_t>(i)));

    std::size_t added = 0;
    std::int64_t nextToRead = std::max<std::int64_t>(rows.first - reach, 0);
    for (std::int64_t r = rows.first; r <= rows.last; ++r)
    {
        // The first pass fills the window, later ones add a row at most. Reading stops at the
        // image's last row.
        for (; nextToRead <= std::min<std::int64_t>(r + reach, height - 1); ++nextToRead)
            image.ReadRow(static_cast<std::uint32_t>(nextToRead), static_cast<std::uint32_t>(readFirst),
                          static_cast<std::uint32_t>(readWidth), rowSamples(nextToRead));
        if (progress)
            progress(static_cast<std::uint32_t>(r), height);
        const double y = rowY(static_cast<std::uint32_t>(r));
        if (!(y >= minY && y <= maxY))
            continue;
        const std::int16_t* samples = rowSamples(r);
        for (std::int64_t c = columns.first; c <= columns.last; ++c)
        {
            const double x = xs[static_cast<std::size_t>(c - columns.first)];
            if (!(x >= minX && x <= maxX))
                continue;
            // The outline is tested by 10 m cells, not exactly: an x of 10234 falls in cell 1023.
            if (!region->Contains(static_cast<int>(std::trunc(x / RegionCell)), static_cast<int>(std::trunc(y / RegionCell))))
                continue;
            int value = samples[c - readFirst];
            // A void stays without a point even when averaging; it is not filled from its
            // neighbours.
            if (value < GeoTiffHeights::VoidBelow)
                continue;
            if (reach > 0)
            {
                // The mean of the samples about it that hold a height.
                long sum = 0;
                long count = 0;
                for (std::int64_t i = std::max<std::int64_t>(r - reach, 0); i <= std::min<std::int64_t>(r + reach, height - 1); ++i)
                {
                    const std::int16_t* near = rowSamples(i);
                    for (std::int64_t j = std::max<std::int64_t>(c - reach, 0); j <= std::min<std::int64_t>(c + reach, width - 1); ++j)
                    {
                        if (near[j - readFirst] >= GeoTiffHeights::VoidBelow)
                        {
                            sum += near[j - readFirst];
                            ++count;
                        }
                    }
                }
                // The centre sample has passed the void test and is counted, so count is at least
                // 1. The division drops the fraction: 100 over 9 gives 11.
                value = static_cast<int>(sum / count);
            }
            // Remainders of 0 to 999 shift the point by +0.5 down to -0.499 m on each axis, which
            // breaks up the regular grid.
            const auto pointX = static_cast<float>(x + 0.5 - (random.Next() % 1000) / 1000.0);
            const auto pointY = static_cast<float>(y + 0.5 - (random.Next() % 1000) / 1000.0);
            // Drawn after both shifts, so a sample uses three random numbers whether it is kept or
            // not; another order would give other points for the same seed. With kept at 11,
            // remainders 0 to 10 pass.
            if (random.Next() % 100 < kept)
            {
                addPoint(pointX, pointY, static_cast<float>(value));
                ++added;
            }
        }
    }
    // The outline may end above the image's last row, so a final call reports completion.
    if (progress)
        progress(height, height);
    return added;
}
