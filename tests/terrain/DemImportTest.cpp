/*
 * Writes small elevation tiles built by GeoTiffFixture into a temporary folder, runs
 * ImportGeoTiffHeights on them and checks the points it hands to its callback. The shared Import
 * helper supplies a default outline, reference and choice, so a test states just what differs.
 * BySample then turns positions back into rows and columns, which lets heights be compared sample
 * by sample. Messages to the user are read from the scripted host, while refusals arrive as
 * DemImportError and are told apart by a fragment of their text.
 */
#include "terrain/DemImport.h"

#include "platform/core/Random.h"
#include "terrain/DemTiles.h"
#include "terrain/GeoTiffHeights.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/terrain/GeoTiffFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{

// One call of the import's callback, kept in the order the calls came.
struct Point
{
    float x, y, z;
};

// Reference points 0.01° apart 1000 m apart: a sample of the fixture every
// 100 m, (row r, column c) at (1000 + 100 c, 1000 - 100 r).
DigitiserGeoReference Reference()
{
    // The scale comes from the two points together: 1000 m over 0.01° makes 100 m of each 0.001°.
    // The first point is also where sample (0, 0) lands, so moving it shifts every expected
    // position.
    DigitiserGeoReference geo;
    geo.geoX1 = 1000.0, geo.geoY1 = 1000.0, geo.geoLon1 = -1.5, geo.geoLat1 = 51.5;
    geo.geoX2 = 2000.0, geo.geoY2 = 2000.0, geo.geoLon2 = -1.49, geo.geoLat2 = 51.51;
    return geo;
}

// The corners go round the box in order. Listed crosswise they would describe a figure that
// crosses itself and encloses other samples.
std::vector<DigitisedPoint> Outline(float x1, float y1, float x2, float y2)
{
    return {{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
}

class DemImportTest : public ::testing::Test
{
protected:
    // The default outline reaches from 900 to 1550 across and from 700 to 1050 up, so columns 0 to
    // 5 and rows 0 to 2 fall inside it, as far as the tile has them.
    std::vector<Point> Import(const GeoTiffFixture& tiff, DemImportChoice choice = {},
                              const std::vector<DigitisedPoint>& outline = Outline(900, 700, 1550, 1050),
                              const DigitiserGeoReference& geo = Reference())
    {
        const auto file = folder_.Write("tile.tif", tiff.Bytes());
        std::vector<Point> points;
        // The generator starts from the same seed at each call, so a test gets the same points on
        // every run, and two imports within one test do not influence each other.
        platform::Random random(5);
        ImportGeoTiffHeights(file, outline, geo, choice, random,
                             [&](float x, float y, float z) { points.push_back({x, y, z}); });
        return points;
    }
    // The imported heights by the sample they came from.
    static std::map<std::pair<int, int>, float> BySample(const std::vector<Point>& points)
    {
        // Keyed by row first, then column. Should two points round to the same sample, the later
        // height replaces the earlier one.
        std::map<std::pair<int, int>, float> heights;
        for (const Point& p : points)
        {
            // An imported point may lie up to half a metre off its sample, and rounding to the 100
            // m grid removes that: x = 1200.4 gives 2.004 and so column 2. This holds just for
            // tiles with samples 100 m apart.
            const int column = static_cast<int>(std::lround((p.x - 1000.0f) / 100.0f));
            const int row = static_cast<int>(std::lround((1000.0f - p.y) / 100.0f));
            // Half a metre is the scatter allowed about the sample; the extra 0.02 is room for
            // rounding in float coordinates and in the conversion from degrees.
            EXPECT_NEAR(p.x, 1000.0f + 100.0f * column, 0.5f + 0.02f);
            EXPECT_NEAR(p.y, 1000.0f - 100.0f * row, 0.5f + 0.02f);
            heights[{row, column}] = p.z;
        }
        return heights;
    }

    platform::ScriptedHost host_;
    TemporaryFolder folder_;
};

TEST_F(DemImportTest, EverySampleInsideTheOutlineLandsAtItsPlaceWithItsHeight)
{
    GeoTiffFixture tiff;
    tiff.width = 8;
    const auto heights = BySample(Import(tiff));
    // Columns 0 to 5 lie within the outline's box (x up to 1550), rows 0 to 2.
    ASSERT_EQ(heights.size(), 18u);
    // The fixture's height encodes its place, so row 2, column 5 must hold 205. Swapped axes or a
    // shifted row would show as a wrong number.
    for (const auto& [sample, height] : heights)
        EXPECT_EQ(height, static_cast<float>(100 * sample.first + sample.second));
    EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(DemImportTest, AveragesAreTheTruncatedMeanOfTheSamplesAboutThatHoldAHeight)
{
    GeoTiffFixture tiff;
    // The factors 7 and 3 differ so that rows and columns add differently to a sum. The value
    // -32768 marks the one void.
    tiff.sample = [](std::uint32_t r, std::uint32_t c) -> std::int16_t
    { return r == 1 && c == 2 ? -32768 : static_cast<std::int16_t>(7 * r + 3 * c); };
    // With spacing 1 no sample is thinned out, so each expected key is present and at() does not
    // throw.
    const auto heights = BySample(Import(tiff, {.spacing = 1, .averageSamples = true}));

    // By the first row only two rows exist: 0 3 / 7 10 give 20 / 4 in the
    // corner, and 0 3 6 / 7 10 13 with the void left out 26 / 5 beside it.
    EXPECT_EQ(heights.at({0, 1}), 5.0f);
    // Round the void at (1, 2) the five others: 3 6 9 / 10 16 give 44 / 5.
    EXPECT_EQ(heights.at({0, 2}), 8.0f);
    // The void's neighbours have heights, yet their mean must not fill it in.
    EXPECT_EQ(heights.count({1, 2}), 0u) << "a void is never imported";
    EXPECT_EQ(heights.at({0, 0}), 5.0f);
}

TEST_F(DemImportTest, CoarserSpacingsKeepAboutOneSampleInSpacingSquared)
{
    GeoTiffFixture tiff;
    tiff.width = 60;
    tiff.height = 60;
    // At a tenth of the usual spacing the 60 x 60 samples cover 590 m each way, from 1000 to 1590
    // across and from 1000 down to 410, which the wider outline encloses.
    tiff.scaleX = tiff.scaleY = 0.0001; // 10 m apart
    const auto outline = Outline(900, 300, 1700, 1100);
    EXPECT_EQ(Import(tiff, {.spacing = 1}, outline).size(), 3600u);
    // One in 25 of 3600 samples is 144. The bounds of 72 and 216 leave room for a selection that
    // is not exact.
    const std::size_t fifth = Import(tiff, {.spacing = 5}, outline).size();
    EXPECT_GT(fifth, 3600u * 2 / 100);
    EXPECT_LT(fifth, 3600u * 6 / 100);
}

TEST_F(DemImportTest, UnknownTagsAndAnOffsetTiePointAreToldAndTheImportGoesOn)
{
    GeoTiffFixture tiff;
    tiff.extraTags = {34736};
    tiff.tieI = 1.0;
    EXPECT_EQ(Import(tiff).size(), 12u);
    // The whole list is compared, so the order counts too: the tag is told before the tie point,
    // and nothing else is said.
    EXPECT_EQ(host_.Messages(), (std::vector<std::string>{"Unknown tag: 34736", "Unexpected datum reference"}));
}

TEST_F(DemImportTest, ASessionPlacesItsSouthWestCornerAtTenThousand)
{
    DigitiserGeoReference geo;
    // With a session the place follows from its latitude and longitude limits, and the two
    // reference points stay unset. The single sample lies at 51.5, -1.5, the session's south-west
    // corner.
    geo.hasSession = true;
    geo.latMin = 51.5, geo.longMin = -1.5, geo.latMax = 52.0, geo.longMax = -1.0;
    GeoTiffFixture tiff;
    tiff.width = 1;
    tiff.height = 1;
    const auto points = Import(tiff, {}, Outline(9990, 9990, 10010, 10010), geo);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].x, 10000.0f, 0.52f);
    EXPECT_NEAR(points[0].y, 10000.0f, 0.52f);
}

TEST_F(DemImportTest, FilesOutsideTheTilesFormAndUnusableReferencesAreRefusedBeforeAnyPoint)
{
    struct Case
    {
        const char* what;
        std::function<void(GeoTiffFixture&)> bend;
        std::string reason;
    };
    // Each case spoils one property of an otherwise good tile, so the reason found in the error
    // belongs to that property.
    const std::vector<Case> cases = {
        {"big-endian", [](GeoTiffFixture& t) { t.byteOrder = "MM"; }, "big-endian"},
        {"not a TIFF", [](GeoTiffFixture& t) { t.magic = 43; }, "not a TIFF"},
        {"8-bit", [](GeoTiffFixture& t) { t.bitsPerSample = 8; }, "16-bit"},
        {"compressed", [](GeoTiffFixture& t) { t.compression = 5; }, "compressed"},
        {"three samples", [](GeoTiffFixture& t) { t.samplesPerPixel = 3; }, "sample per pixel"},
        {"two rows a strip", [](GeoTiffFixture& t) { t.rowsPerStrip = 2; }, "row per strip"},
        {"fewer strips", [](GeoTiffFixture& t) { t.stripCount = 2; }, "one strip per row"},
        {"strip beyond the file", [](GeoTiffFixture& t) { t.lastStripBeyondFile = true; }, "outside the file"},
    };
    for (const Case& c : cases)
    {
        GeoTiffFixture tiff;
        c.bend(tiff);
        std::vector<Point> points;
        try
        {
            points = Import(tiff);
            ADD_FAILURE() << c.what << " was imported";
        }
        catch (const DemImportError& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << c.what << ": " << error.what();
        }
        EXPECT_TRUE(points.empty());
    }

    // Tags that are missing are no refusal: elevation tiles may leave them out.
    GeoTiffFixture bare;
    // Zeros make the fixture leave these tags out, and the same 12 points must come as from the
    // full tile.
    bare.bitsPerSample = bare.compression = bare.samplesPerPixel = 0;
    bare.rowsPerStrip = 0;
    EXPECT_EQ(Import(bare).size(), 12u);

    // A file cut short before its directory.
    const std::string bytes = GeoTiffFixture{}.Bytes();
    const auto cut = folder_.Write("cut.tif", bytes.substr(0, bytes.size() - 20));
    platform::Random random;
    EXPECT_THROW(ImportGeoTiffHeights(cut, Outline(900, 700, 1550, 1050), Reference(), {}, random,
                                      [](float, float, float) { ADD_FAILURE(); }),
                 DemImportError);
    EXPECT_THROW(ImportGeoTiffHeights(folder_.Path() / "missing.tif", Outline(900, 700, 1550, 1050), Reference(), {},
                                      random, [](float, float, float) {}),
                 DemImportError);

    // 6 000 rows whose strips all point at one strip of a 36 KB file.
    std::size_t points = 0;
    try
    {
        // The outline spans 2000 km each way, so the refusal cannot come from samples falling
        // outside it. The callback counts points so that any handed over before the exception
        // would be noticed.
        ImportGeoTiffHeights(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                                 "geotiff_import-36KB-file-imports-36-million-points.tif",
                             Outline(-1e6f, -1e6f, 1e6f, 1e6f), Reference(), {}, random,
                             [&points](float, float, float) { ++points; });
        ADD_FAILURE() << "imported";
    }
    catch (const DemImportError& error)
    {
        EXPECT_NE(std::string(error.what()).find("cannot fit"), std::string::npos) << error.what();
    }
    EXPECT_EQ(points, 0u);

    for (const bool sameLongitude : {true, false})
    {
        // Two reference points on the same meridian or parallel give no scale along that axis:
        // 1000 m over 0° cannot be divided. The conditional picks which field is overwritten.
        DigitiserGeoReference geo = Reference();
        (sameLongitude ? geo.geoLon2 : geo.geoLat2) = sameLongitude ? geo.geoLon1 : geo.geoLat1;
        EXPECT_THROW(Import(GeoTiffFixture{}, {}, Outline(900, 700, 1550, 1050), geo), DemImportError);
    }
    EXPECT_THROW(Import(GeoTiffFixture{}, {}, {{900, 700, 0}, {1500, 700, 0}}), DemImportError) << "no area";
}

TEST(DemTiles, TheReferencePointNamesItsTileArchiveAndImage)
{
    // In the SRTM grid of five-degree tiles, counted from 180° west and 60° north, 178.5 / 5 =
    // 35.7 falls in column 36 and 8.5 / 5 = 1.7 in row 2. The archive's name pads the numbers to
    // two digits, the image's does not.
    const DemTile tile = DemTileFor(51.5, -1.5);
    EXPECT_EQ(tile.x, 36);
    EXPECT_EQ(tile.y, 2);
    EXPECT_EQ(DemArchiveName(tile), "srtm_36_02.zip");
    EXPECT_EQ(DemImageName(tile), "Z_36_2.tif");
}

} // namespace
