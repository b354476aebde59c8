/*
 * Exercises the digitiser, which ties a map picture or a set of tiles to layout metres and
 * collects line points on it. Two datum points give an offset and a scale for each axis; zoom and
 * scroll then join in turning window pixels into metres and back. An XML session is calibrated by
 * its latitude and longitude limits instead. Tools, prompts and button states follow from the same
 * object, so the tests set its fields directly and call its methods in the order a user would.
 */
#include "terrain/Digitiser.h"

#include "common/BitmapFile.h"
#include "platform/draw2d/Canvas.h"
#include "terrain/DigitiserCommands.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A 200 x 100 picture whose pixel (u, v) is layout (1000 + 2u, 5000 - 3v).
Digitiser Calibrated()
{
    Digitiser digitiser;
    digitiser.areaWidth = 100;
    digitiser.areaHeight = 50;
    digitiser.pictureWidth = 200;
    digitiser.pictureHeight = 100;
    digitiser.StartDatum(true);
    // Each call takes a window position and the layout point under it. The scale is (1200 - 1000)
    // / 100 = 2 across and (4700 - 5000) / 100 = -3 down, negative because rows grow downwards
    // while layout Y grows upwards.
    digitiser.SetFirstDatum(0.0f, 0.0f, 1000.0f, 5000.0f);
    EXPECT_TRUE(digitiser.SetSecondDatum(100.0f, 100.0f, 1200.0f, 4700.0f));
    return digitiser;
}

std::unique_ptr<cXmlNode> Session(std::string_view text)
{
    auto node = std::make_unique<cXmlNode>();
    EXPECT_EQ(node->LoadText(text), 0);
    return node;
}

} // namespace

TEST(DigitiserTest, TwoDatumPointsCalibrateEachAxisAndConvertBothWays)
{
    Digitiser digitiser = Calibrated();
    EXPECT_TRUE(digitiser.calibrated);
    EXPECT_EQ(digitiser.tool, DigitiserTool::None);
    EXPECT_TRUE(digitiser.prompt.empty());
    EXPECT_FLOAT_EQ(digitiser.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(digitiser.scaleY, -3.0f);
    EXPECT_FLOAT_EQ(digitiser.offsetX, 1000.0f);
    EXPECT_FLOAT_EQ(digitiser.offsetY, 5000.0f);

    struct Case
    {
        double zoom;
        int scrollX, scrollY;
        float px, py;
        float x, y;
    };
    // Scroll is counted in picture pixels, so picture pixel = scroll + window / zoom. In the last
    // row the column is 4 + 10 / 0.5 = 24, giving 1000 + 48 = 1048, and the row is 2 + 40 = 42,
    // giving 5000 - 126 = 4874.
    const Case cases[] = {
        {1.0, 0, 0, 10.0f, 20.0f, 1020.0f, 4940.0f},
        {2.0, 0, 0, 10.0f, 20.0f, 1010.0f, 4970.0f},
        {1.0, 30, 5, 10.0f, 20.0f, 1080.0f, 4925.0f},
        {0.5, 4, 2, 10.0f, 20.0f, 1048.0f, 4874.0f},
    };
    for (const Case& c : cases)
    {
        digitiser.zoom = c.zoom;
        digitiser.scrollX = c.scrollX;
        digitiser.scrollY = c.scrollY;
        float x = c.px;
        float y = c.py;
        digitiser.WindowToLayout(x, y);
        EXPECT_FLOAT_EQ(x, c.x) << "zoom " << c.zoom;
        EXPECT_FLOAT_EQ(y, c.y) << "zoom " << c.zoom;
        digitiser.LayoutToWindow(x, y);
        EXPECT_NEAR(x, c.px, 1e-3);
        EXPECT_NEAR(y, c.py, 1e-3);
        // The plan painter's mapping agrees.
        double mx = c.x;
        double my = c.y;
        digitiser.GetMapping().ToCanvas(mx, my);
        EXPECT_NEAR(mx, c.px, 1e-3);
        EXPECT_NEAR(my, c.py, 1e-3);
    }
}

TEST(DigitiserTest, SecondDatumPointThatDoesNotSpanTheMapIsRefused)
{
    struct Case
    {
        float pixelX, pixelY, x, y;
    };
    // Same column, same row, same metres across, same metres up.
    const Case cases[] = {{0.0f, 50.0f, 1200.0f, 4700.0f},
                          {80.0f, 0.0f, 1200.0f, 4700.0f},
                          {80.0f, 50.0f, 1000.0f, 4700.0f},
                          {80.0f, 50.0f, 1200.0f, 5000.0f}};
    for (const Case& c : cases)
    {
        Digitiser digitiser;
        digitiser.StartDatum(false);
        digitiser.SetFirstDatum(0.0f, 0.0f, 1000.0f, 5000.0f);
        // With equal columns 200 m would be divided by zero pixels; with equal metres the scale
        // would be 0 and LayoutToWindow could not undo it. Both axes must be good before either
        // scale is stored: in the second case the columns alone would give 200 / 80 = 2.5, yet
        // scaleX has to stay 0.
        EXPECT_FALSE(digitiser.SetSecondDatum(c.pixelX, c.pixelY, c.x, c.y));
        EXPECT_FALSE(digitiser.calibrated);
        EXPECT_EQ(digitiser.tool, DigitiserTool::SecondDatum) << "the second point is asked again";
        EXPECT_NE(digitiser.prompt.find("second datum point"), std::string::npos) << digitiser.prompt;
        EXPECT_FLOAT_EQ(digitiser.scaleX, 0.0f);
    }
}

TEST(DigitiserTest, TileSessionPutsItsSouthWestCornerAtTenThousandAtEveryZoom)
{
    Digitiser digitiser;
    digitiser.areaWidth = 300;
    digitiser.areaHeight = 200;
    digitiser.StartTileSession(
        Session(R"(<Session LatMin="51.5" LongMin="-1"><LatMax>51.6</LatMax>)"
                R"(<LongMax>-0.8</LongMax><MapFolder>/nowhere</MapFolder></Session>)"));
    ASSERT_TRUE(digitiser.InTileMode());
    EXPECT_TRUE(digitiser.calibrated);
    EXPECT_TRUE(digitiser.geo.hasSession);
    EXPECT_DOUBLE_EQ(digitiser.geo.latMin, 51.5);
    const double height = 0.1 * 111180.0;
    for (const double zoom : {0.25, 1.0, 2.0, 8.0})
    {
        digitiser.zoom = zoom;
        digitiser.scrollX = 0;
        digitiser.scrollY = 0;
        digitiser.UpdateScrollBars();
        digitiser.scrollX = 37;
        digitiser.scrollY = 11;
        float x = 10000.0f;
        float y = 10000.0f;
        digitiser.LayoutToWindow(x, y);
        // Here the scroll is counted in window pixels: 37 moves the west edge to -37 at each zoom,
        // where a single picture would move by 37 times the zoom. The corner lies the full 11118 m
        // below the top, so at zoom 2 y is 2223.6 - 11 = 2212.6.
        EXPECT_NEAR(x, -37.0, 1e-2) << zoom;
        EXPECT_NEAR(y, height * zoom / 10.0 - 11.0, 0.05) << zoom;
        digitiser.WindowToLayout(x, y);
        EXPECT_NEAR(x, 10000.0f, 0.05) << zoom;
        EXPECT_NEAR(y, 10000.0f, 0.05) << zoom;
    }
    // The canvas is the rectangle at 10 m a pixel: 0.2 degrees of longitude
    // at 51.5 N across, 0.1 degrees of latitude down.
    digitiser.zoom = 1.0;
    const Digitiser::Bars bars = digitiser.UpdateScrollBars();
    // The canvas is 1384 pixels wide and the area shows 300, leaving 1084 to scroll. The sum uses
    // 3.141 for pi and drops the fraction, so a more exact pi could tip the whole number at
    // another latitude or size.
    EXPECT_EQ(bars.horizontal.range,
              static_cast<int>(0.2 * 3600 * (std::cos(51.5 * 3.141 / 180) * 111180 / 3600) / 10) - 300);
    EXPECT_EQ(bars.vertical.range, static_cast<int>(0.1 * 3600 * (111180.0 / 3600) / 10) - 200);
}

TEST(DigitiserTest, ZoomDoublesTheScrollPositionAndScrollBarsKeepItOnThePicture)
{
    Digitiser digitiser = Calibrated();
    digitiser.pictureWidth = 1000;
    digitiser.pictureHeight = 800;
    digitiser.scrollX = 30;
    digitiser.scrollY = 20;
    digitiser.ZoomIn();
    const Digitiser::Bars bars = digitiser.ZoomIn();
    EXPECT_DOUBLE_EQ(digitiser.zoom, 4.0);
    EXPECT_EQ(digitiser.scrollX, 120);
    EXPECT_EQ(digitiser.scrollY, 80);
    // The range is in picture pixels: at zoom 4 the 100 pixel area shows 25 of the 1000 columns,
    // leaving 975.
    EXPECT_EQ(bars.horizontal.range, 1000 - 100 / 4);
    digitiser.ZoomOut();
    digitiser.ZoomOut();
    EXPECT_EQ(digitiser.scrollX, 30);
    EXPECT_EQ(digitiser.scrollY, 20);

    // Past the end the position comes back to the last one the picture fills.
    digitiser.ScrollHorizontal(Digitiser::Scroll::Thumb, 5000);
    // At zoom 1 the area shows 100 of the 1000 columns, so 900 is the last start that leaves no
    // gap.
    EXPECT_EQ(digitiser.scrollX, 900);
    digitiser.ScrollVertical(Digitiser::Scroll::PageBack, 0);
    EXPECT_EQ(digitiser.scrollY, 0);
    digitiser.ScrollVertical(Digitiser::Scroll::LineForward, 0);
    EXPECT_EQ(digitiser.scrollY, 1);
}

TEST(DigitiserTest, FollowingTheViewDriftsATenthOfTheWayUntilWithinTenPixels)
{
    Digitiser digitiser = Calibrated();
    digitiser.pictureWidth = 5000;
    digitiser.pictureHeight = 5000;
    digitiser.areaWidth = 400;
    digitiser.areaHeight = 300;
    // The view's centre 200 pixels right of the middle.
    float x = 400.0f;
    float y = 150.0f;
    // Fixes the centre as a layout point. Its window position changes with each step's scroll, so
    // the loop converts it afresh.
    digitiser.WindowToLayout(x, y);
    std::vector<int> positions;
    // Forty turns keep a follower that never settles from hanging the test. Losing a tenth each
    // time, 200 pixels fall under 10 after about 29 steps, which leaves some room for rounding.
    for (int n = 0; n < 40; ++n)
    {
        float px = x;
        float py = y;
        digitiser.LayoutToWindow(px, py);
        if (!digitiser.FollowViewCentre(px, py))
            break;
        positions.push_back(digitiser.scrollX);
    }
    ASSERT_GE(positions.size(), 2u);
    EXPECT_EQ(positions[0], 20);
    EXPECT_EQ(digitiser.scrollY, 0);
    float px = x;
    float py = y;
    digitiser.LayoutToWindow(px, py);
    EXPECT_LE(std::abs(px - 200.0f), 10.0f) << "stops within 10 pixels of the middle";
    // A scroll position is an int, and converting NaN to int is undefined, so the call has to give
    // up before it moves anything.
    EXPECT_FALSE(digitiser.FollowViewCentre(NAN, NAN)) << "no calibration, nothing to follow";
}

TEST(DigitiserTest, LineToolsWaitForCalibrationAndButtonsFollowTheState)
{
    namespace C = DigitiserCommand;
    Digitiser digitiser;
    for (const int command :
         {C::Contour, C::ContourMenu, C::Track, C::TrackMenu, C::DoubleTrack, C::ShowTrack})
        EXPECT_FALSE(DigitiserCommandState(digitiser, command, false).enabled) << command;
    // A refusal must leave the tool unchanged, as a clicked point has no layout position without a
    // calibration.
    EXPECT_FALSE(digitiser.ToggleTool(DigitiserTool::Contour));
    EXPECT_EQ(digitiser.tool, DigitiserTool::None);
    EXPECT_FALSE(DigitiserCommandState(digitiser, C::MapDatum, false).enabled) << "no picture";
    EXPECT_TRUE(DigitiserCommandState(digitiser, C::FollowView, false).enabled);

    digitiser = Calibrated();
    EXPECT_TRUE(DigitiserCommandState(digitiser, C::Contour, false).enabled);
    EXPECT_TRUE(digitiser.ToggleTool(DigitiserTool::Track));
    EXPECT_EQ(digitiser.prompt, "Click to set track at 0.000000");
    EXPECT_TRUE(DigitiserCommandState(digitiser, C::TrackMenu, false).checked);
    EXPECT_FALSE(DigitiserCommandState(digitiser, C::CommitButton, false).enabled) << "no points yet";
    digitiser.AddLinePoint(1.0f, 2.0f);
    EXPECT_EQ(digitiser.prompt, "1 track points.");
    EXPECT_TRUE(DigitiserCommandState(digitiser, C::RemoveLastPoint, false).enabled);
    // Another tool keeps the line.
    digitiser.elevation = 12.0f;
    EXPECT_TRUE(digitiser.ToggleTool(DigitiserTool::Contour));
    EXPECT_EQ(digitiser.points.size(), 1u);
    digitiser.UpdateToolText();
    EXPECT_EQ(digitiser.toolText, "Contour 12.000000m");
    // Asking for the active tool switches it off and still returns true: false means refused, not
    // off.
    EXPECT_TRUE(digitiser.ToggleTool(DigitiserTool::Contour));
    EXPECT_EQ(digitiser.tool, DigitiserTool::None);

    EXPECT_FALSE(DigitiserCommandState(digitiser, C::ElevationArea, false).enabled) << "no reference points";
    // The first SetGeoPoint fills point one and moves the tool to SecondGeoPoint; the second fills
    // point two and clears the tool. ElevationArea, disabled with no points, is enabled once both
    // are there.
    digitiser.StartGeoPoints();
    digitiser.SetGeoPoint(10.0f, 20.0f, 52.0, -1.0);
    EXPECT_EQ(digitiser.tool, DigitiserTool::SecondGeoPoint);
    digitiser.SetGeoPoint(30.0f, 40.0f, 51.0, -2.0);
    EXPECT_EQ(digitiser.tool, DigitiserTool::None);
    EXPECT_TRUE(DigitiserCommandState(digitiser, C::GeoPoints, false).checked);
    EXPECT_TRUE(DigitiserCommandState(digitiser, C::ElevationArea, false).enabled);
    EXPECT_DOUBLE_EQ(digitiser.geo.geoLat1, 52.0);
    EXPECT_DOUBLE_EQ(digitiser.geo.geoLon2, -2.0);
}

TEST(DigitiserTest, PicturesLoadWithinTheirLimitAndDrawUnderTheLine)
{
    TemporaryFolder folder;
    platform::Bitmap bitmap(4, 2, 24);
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            // Pixels of 24 bits take three bytes with blue first, so pixel x starts at 3 * x.
            std::uint8_t* pixel = bitmap.Row(y) + 3 * x;
            pixel[0] = 255; // blue
        }
    }
    const std::string path = (folder.Path() / "map.bmp").string();
    ASSERT_TRUE(WriteDibFile(path, CreateBitmapInfo(bitmap), bitmap));

    Digitiser digitiser;
    digitiser.OpenMap(path);
    EXPECT_EQ(digitiser.pictureWidth, 4);
    EXPECT_EQ(digitiser.pictureHeight, 2);
    EXPECT_FALSE(digitiser.calibrated);

    // A header claiming a picture far past the limit is not a picture.
    std::string huge = "BM";
    // 54 bytes are the 14-byte file header and the 40-byte info header of a BMP, with no pixel
    // data behind them. 60000 x 60000 x 3 bytes would be 10.8 billion, so the size must be judged
    // before memory is taken.
    huge.resize(54, '\0');
    const auto put32 = [&huge](std::size_t at, std::uint32_t value)
    {
        for (int n = 0; n < 4; ++n)
            huge[at + n] = static_cast<char>(value >> (8 * n));
    };
    put32(10, 54);
    put32(14, 40);
    put32(18, 60000);
    put32(22, 60000);
    huge[26] = 1;
    huge[28] = 24;
    EXPECT_FALSE(digitiser.LoadPicture(folder.Write("huge.bmp", huge).string()));
    // pictureWidth drops to 0 while picture keeps the old image, so the width, not has_value(),
    // tells whether the last load worked.
    EXPECT_EQ(digitiser.pictureWidth, 0);
    EXPECT_TRUE(digitiser.picture.has_value()) << "the old picture is kept";

    digitiser.LoadPicture(path);
    digitiser.zoom = 10.0;
    platform::Canvas canvas(60, 30);
    digitiser.DrawMap(canvas);
    // At zoom 10 the 4 x 2 picture covers 40 x 20 of the 60 x 30 canvas: (15, 5) falls in picture
    // pixel (1, 0), and (50, 25) lies outside.
    EXPECT_EQ(canvas.GetPixel(15, 5), (platform::Colour{0, 0, 255}));
    EXPECT_EQ(canvas.GetPixel(50, 25), (platform::Colour{200, 200, 200})) << "grey beyond the picture";
}

// Pictures whose headers claim billions of bytes of pixels, and one that
// is damaged, are refused from their headers; the old picture stays.
TEST(DigitiserTest, DamagedAndOversizedMapPicturesAreRefused)
{
    TemporaryFolder folder;
    platform::Bitmap bitmap(4, 2, 24);
    const std::string good = (folder.Path() / "map.bmp").string();
    ASSERT_TRUE(WriteDibFile(good, CreateBitmapInfo(bitmap), bitmap));
    Digitiser digitiser;
    digitiser.OpenMap(good);
    for (const char* name : {"map_picture-35-byte-gif-decoded-to-2GB-before-the-size-limit.gif",
                             "map_picture-61-byte-text-read-as-tga-takes-1GB.tga",
                             "map_picture-62-byte-jpeg-writes-past-the-decoders-huffman-table.jpg"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(
            digitiser.LoadPicture((std::filesystem::path(VIREON_TEST_DATA) / "reproducers" / name).string()));
        // One Digitiser takes all three files, so each refusal must leave the first picture intact
        // for the next.
        EXPECT_EQ(digitiser.pictureWidth, 0);
        EXPECT_EQ(digitiser.picture->width, 4);
    }
}

// A tile's picture is read when the tile first shows and never again, also
// when it could not be read.
TEST(DigitiserTest, ATilePictureIsReadOnce)
{
    TemporaryFolder folder;
    Digitiser digitiser;
    digitiser.areaWidth = 300;
    digitiser.areaHeight = 200;
    digitiser.StartTileSession(Session(R"(<Session LatMin="51.5" LongMin="-1"><LatMax>51.6</LatMax>)"
                                       R"(<LongMax>-0.8</LongMax><MapFolder>)" +
                                       folder.Path().string() + "</MapFolder></Session>"));
    MapTile tile;
    tile.name = "tile.bmp";
    tile.left = -1.0;
    tile.right = -0.8;
    tile.top = 51.6;
    tile.bottom = 51.5;
    // Replaces whatever the session listed with one tile covering its whole rectangle, so the tile
    // is in view at both drawings.
    digitiser.tiles = {tile};
    folder.Write("tile.bmp", "not a picture");
    platform::Canvas canvas(300, 200);

    digitiser.DrawMap(canvas);
    EXPECT_FALSE(digitiser.tiles[0].picture);

    platform::Bitmap bitmap(4, 2, 24);
    // A readable file now has the tile's name. If DrawMap went by the absent picture alone it
    // would load this one, so the failed attempt must be remembered separately.
    ASSERT_TRUE(WriteDibFile((folder.Path() / "tile.bmp").string(), CreateBitmapInfo(bitmap), bitmap));
    digitiser.DrawMap(canvas);
    EXPECT_FALSE(digitiser.tiles[0].picture) << "read again at a later drawing";
}
