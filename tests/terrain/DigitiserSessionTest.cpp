/*
 * Checks how a digitiser's state is saved to a session and brought back, and how map calibration
 * files feed into it. The binary form goes from a Digitiser through DigitiserSession::Of and Write
 * into an archive, then through Read and ApplyTo into another Digitiser, and is compared with
 * hand-built bytes. The XML form goes through StartTileSession, which lists the tiles of a folder
 * by their .gmi files. A calibration file beside a single picture supplies its reference points.
 */
#include "terrain/DigitiserSession.h"

#include "platform/core/Archive.h"
#include "terrain/MapCalibrationFile.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace
{

// The argument's type fixes the field width, so the literals in SessionBytes matter: 1000.0f adds
// four bytes and 1100.0 adds eight. Passing the length to append keeps zero bytes.
template <typename T> void Append(std::string& bytes, T value)
{
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.append(raw, sizeof(T));
}

std::string SessionBytes(std::int32_t flags)
{
    std::string bytes;
    // The path is stored as a length byte and its characters, with no terminator, so a name of
    // another length needs another first byte.
    bytes += '\x07';
    bytes += "map.bmp";
    Append(bytes, flags);
    for (const float value : {1000.0f, 5000.0f, 2.0f, -3.0f})
        Append(bytes, value);
    // Bit 0x80 announces 64 more bytes: X, Y, latitude and longitude of point one, then of point
    // two. The record is 1 + 7 + 4 + 16 = 28 bytes without them and 92 with them.
    if ((flags & 0x80) != 0)
        for (const double value : {1100.0, 4900.0, 52.0, -1.0, 1300.0, 4600.0, 51.5, -0.5})
            Append(bytes, value);
    return bytes;
}

} // namespace

TEST(DigitiserSessionTest, SessionFileHoldsPathCalibrationAndReferencePoints)
{
    Digitiser digitiser;
    digitiser.mapPath = "map.bmp";
    digitiser.calibrated = true;
    digitiser.offsetX = 1000.0f;
    digitiser.offsetY = 5000.0f;
    digitiser.scaleX = 2.0f;
    digitiser.scaleY = -3.0f;
    digitiser.geo.geoX1 = 1100.0;
    digitiser.geo.geoY1 = 4900.0;
    digitiser.geo.geoLat1 = 52.0;
    digitiser.geo.geoLon1 = -1.0;
    digitiser.geo.geoX2 = 1300.0;
    digitiser.geo.geoY2 = 4600.0;
    digitiser.geo.geoLat2 = 51.5;
    digitiser.geo.geoLon2 = -0.5;

    platform::Archive out = platform::Archive::StoreToMemory();
    DigitiserSession::Of(digitiser).Write(out);
    // 0x81 is 0x80 for the reference points plus 0x01 for a calibrated map.
    EXPECT_EQ(out.Bytes(), SessionBytes(0x81));

    Digitiser loaded;
    platform::Archive in = platform::Archive::LoadFromMemory(out.Bytes());
    DigitiserSession::Read(in).ApplyTo(loaded);
    EXPECT_EQ(loaded.mapPath, "map.bmp");
    EXPECT_TRUE(loaded.calibrated);
    EXPECT_FLOAT_EQ(loaded.scaleY, -3.0f);
    EXPECT_FLOAT_EQ(loaded.offsetX, 1000.0f);
    EXPECT_DOUBLE_EQ(loaded.geo.geoX1, 1100.0);
    EXPECT_DOUBLE_EQ(loaded.geo.geoLon2, -0.5);
    EXPECT_TRUE(loaded.HasBothGeoPoints());

    // Uncalibrated: flags 0x80 only, the reference points still restored.
    digitiser.calibrated = false;
    platform::Archive uncalibrated = platform::Archive::StoreToMemory();
    DigitiserSession::Of(digitiser).Write(uncalibrated);
    EXPECT_EQ(uncalibrated.Bytes(), SessionBytes(0x80));
    Digitiser reloaded;
    platform::Archive again = platform::Archive::LoadFromMemory(uncalibrated.Bytes());
    DigitiserSession::Read(again).ApplyTo(reloaded);
    EXPECT_FALSE(reloaded.calibrated);
    EXPECT_DOUBLE_EQ(reloaded.geo.geoLat2, 51.5);

    // Without the reference block the points keep their values.
    Digitiser older;
    // 7.0 is not among the session's values, so finding it afterwards shows that ApplyTo left the
    // point alone.
    older.geo.geoX1 = 7.0;
    platform::Archive plain = platform::Archive::LoadFromMemory(SessionBytes(0x01));
    DigitiserSession::Read(plain).ApplyTo(older);
    EXPECT_TRUE(older.calibrated);
    EXPECT_DOUBLE_EQ(older.geo.geoX1, 7.0);
}

TEST(DigitiserSessionTest, ShortSessionFileRaisesTheArchiveError)
{
    const std::string whole = SessionBytes(0x81);
    // The cuts fall before the length byte, inside the path, after two of the four floats, and one
    // byte short of the full 92, so Read has to throw even when just the last double is
    // incomplete.
    for (const std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{20}, whole.size() - 1})
    {
        platform::Archive in = platform::Archive::LoadFromMemory(whole.substr(0, length));
        EXPECT_THROW(DigitiserSession::Read(in), platform::ArchiveError) << length;
    }
}

TEST(DigitiserSessionTest, XmlSessionsAreToldByTheirLowerCasedName)
{
    EXPECT_TRUE(IsXmlSessionName("/maps/Area.XML"));
    EXPECT_TRUE(IsXmlSessionName("area.xml"));
    EXPECT_TRUE(IsXmlSessionName("area.Xml"));
    EXPECT_FALSE(IsXmlSessionName("area.DGTS"));
    EXPECT_FALSE(IsXmlSessionName("xml"));
}

TEST(DigitiserSessionTest, TileScanListsOverlappingTilesInNameOrderAndSkipsBadCalibrations)
{
    TemporaryFolder folder;
    // After two header lines come width and height, then points as column;row;longitude;latitude.
    const auto gmi = [&folder](const std::string& name, const std::string& points)
    { folder.Write(name, "header\r\nsecond\r\n1000\r\n1000\r\n" + points); };
    // 2 W to 1 W, 52 N to 51 N.
    gmi("b.gmi", "0;0;-2;52\r\n1000;1000;-1;51\r\n");
    // Further points: the last one counts.
    gmi("A.gmi", "0;0;-1;52\r\n500;500;-0.7;51.6\r\n1000;1000;0;51\r\n");
    // Found in capitals, its picture name keeps them.
    gmi("C.GMI", "0;0;-2;52\r\n1000;1000;-1;51\r\n");
    // Wholly south of the rectangle.
    gmi("south.gmi", "0;0;-2;50\r\n1000;1000;-1;49\r\n");
    // One point only; equal columns; equal rows.
    gmi("one.gmi", "0;0;-2;52\r\n");
    gmi("column.gmi", "0;0;-2;52\r\n0;1000;-1;51\r\n");
    gmi("row.gmi", "0;0;-2;52\r\n1000;0;-1;51\r\n");
    folder.Write("d.txt", "not a calibration");

    MapSessionBounds bounds;
    bounds.latMin = 51.2;
    bounds.latMax = 51.8;
    bounds.longMin = -1.5;
    bounds.longMax = -0.5;
    bounds.mapFolder = folder.Path().string();
    const std::vector<MapTile> tiles = ScanMapTiles(bounds);
    ASSERT_EQ(tiles.size(), 3u);
    // The order ignores case: by plain byte values C would come before b. A lower-case .gmi
    // becomes .jpg, while C.GMI passes through unchanged.
    EXPECT_EQ(tiles[0].name, "A.jpg");
    EXPECT_EQ(tiles[1].name, "b.jpg");
    EXPECT_EQ(tiles[2].name, "C.GMI");
    const MapTile& b = tiles[1];
    EXPECT_DOUBLE_EQ(b.left, -2.0);
    EXPECT_DOUBLE_EQ(b.right, -1.0);
    EXPECT_DOUBLE_EQ(b.top, 52.0);
    EXPECT_DOUBLE_EQ(b.bottom, 51.0);
    EXPECT_EQ(b.width, 1000);
    EXPECT_EQ(b.height, 1000);
    // Using the second point, 0.3 degrees over 500 columns, would put the right edge at -0.4; the
    // last point puts it at 0.
    EXPECT_DOUBLE_EQ(tiles[0].right, 0.0);
}

TEST(DigitiserSessionTest, PixelColumnsFarApartGiveTheTileEdgesWithoutOverflow)
{
    // Columns -2 and 2147483647: their difference is no int.
    const std::optional<MapTile> tile =
        ReadTileCalibration((std::filesystem::path(VIREON_TEST_DATA) / "reproducers").string(),
                            "gmi_calibration-pixel-column-difference-overflows-int.gmi");
    ASSERT_TRUE(tile.has_value());
    // One degree spans 2147483647 - (-2) = 2147483649 columns, two more than the largest 32-bit
    // int. The left edge, column 0, lies two columns right of the first point; the right edge,
    // column 1000, is counted back from the second.
    const double degreesPerPixel = 1.0 / 2147483649.0;
    EXPECT_DOUBLE_EQ(tile->left, -2.0 + 2.0 * degreesPerPixel);
    EXPECT_DOUBLE_EQ(tile->right, -1.0 + (1000.0 - 2147483647.0) * degreesPerPixel);
    EXPECT_DOUBLE_EQ(tile->top, 52.0);
    EXPECT_DOUBLE_EQ(tile->bottom, 51.0);
}

TEST(DigitiserSessionTest, XmlSessionFromFileListsItsTilesAndCalibration)
{
    TemporaryFolder folder;
    folder.Write("tiles/t.gmi", "x\ny\n1000\n1000\n0;0;-2;52\n1000;1000;-1;51\n");
    // Limits may be attributes or child elements, and LONGMAX shows that their case does not
    // matter.
    const auto path = folder.Write(
        "Area.XML",
        "<?xml version=\"1.0\"?>\n<Area LatMin=\"51.2\" LatMax=\"51.8\">\n<LongMin>-1.5</LongMin>\n"
        "<LONGMAX>-0.5</LONGMAX>\n<MapFolder>" +
            (folder.Path() / "tiles").string() + "</MapFolder>\n</Area>\n");
    auto node = std::make_unique<cXmlNode>();
    ASSERT_EQ(node->LoadFile(path.string()), 0);
    Digitiser digitiser;
    digitiser.scaleX = 3.0f;
    digitiser.StartTileSession(std::move(node));
    EXPECT_TRUE(digitiser.calibrated);
    // The flag is true while scaleX is 0, so in a tile session it does not promise a scale to
    // divide by.
    EXPECT_FLOAT_EQ(digitiser.scaleX, 0.0f);
    ASSERT_EQ(digitiser.tiles.size(), 1u);
    EXPECT_EQ(digitiser.tiles[0].name, "t.jpg");
    EXPECT_DOUBLE_EQ(digitiser.geo.longMax, -0.5);
}

TEST(DigitiserSessionTest, PictureCalibrationFileGivesTheReferencePointsAtCalibration)
{
    TemporaryFolder folder;
    folder.Write("map.gmi", "map.bmp\n200 x 100\n200\n100\n10;20;-1.5;52.25\n\n110;70;-1.25;52.0\n");
    Digitiser digitiser;
    digitiser.mapPath = (folder.Path() / "map.bmp").string();
    EXPECT_EQ(digitiser.CalibrationFilePath(), (folder.Path() / "map.gmi").string());
    digitiser.StartDatum(true);
    digitiser.SetFirstDatum(0.0f, 0.0f, 1000.0f, 5000.0f);
    ASSERT_TRUE(digitiser.SetSecondDatum(100.0f, 100.0f, 1200.0f, 4700.0f));
    // With 2 m a column and -3 m a row, column 10 gives 1000 + 20 = 1020 and row 20 gives 5000 -
    // 60 = 4940; point two, at 110 and 70, gives 1220 and 4790.
    EXPECT_DOUBLE_EQ(digitiser.geo.geoX1, 1020.0);
    EXPECT_DOUBLE_EQ(digitiser.geo.geoY1, 4940.0);
    EXPECT_DOUBLE_EQ(digitiser.geo.geoLat1, 52.25);
    EXPECT_DOUBLE_EQ(digitiser.geo.geoLon1, -1.5);
    EXPECT_DOUBLE_EQ(digitiser.geo.geoX2, 1220.0);
    EXPECT_DOUBLE_EQ(digitiser.geo.geoY2, 4790.0);
    EXPECT_TRUE(digitiser.HasBothGeoPoints());
}
