/*
 * Lays small track layouts in memory, prints them through the document's page printing, and checks
 * single pixels or the page count of a PDF. The fixture fixes an area of 400 x 500 m and a page of
 * 800 x 1100 pixels, so world points turn into pixels by plain arithmetic. A test lays track, sets
 * print options, draws a page and probes it at the converted points. BeginPrinting runs on the
 * setup before any page is printed, since it supplies the page count. The last test draws no page
 * and checks the height colours alone.
 */
#include "app/TrackDoc.h"

#include "app/Cell.h"
#include "features/Feature.h"
#include "features/Stop.h"
#include "library/TrackList.h"
#include "platform/draw2d/Canvas.h"
#include "signalling/Signal.h"
#include "terrain/Terrain.h"
#include "tests/network/NetworkFixture.h"
#include "ui/PrintSetup.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr platform::Colour White{255, 255, 255};
constexpr platform::Colour Black{0, 0, 0};
constexpr platform::Colour Blue{0, 0, 255};
constexpr platform::Colour Red{255, 0, 0};

// A page of 8 x 11 inches at 100 pixels an inch: 800 x 1000 pixels of plan
// below the header band.
constexpr int DeviceWidth = 800;
constexpr int DeviceHeight = 1100;
constexpr double DevicePerInch = 100.0;

// Takes down the offsets its node hands it.
class RecordingFeature : public cFeature
{
public:
    // The vector belongs to the test; the feature keeps a reference and writes to it only while it
    // is being drawn.
    RecordingFeature(const char* name, std::vector<std::pair<int, int>>& offsets) : offsets_(offsets)
    {
        typeName_ = name;
    }
    void DrawOnPlan(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup, float x,
                    float y, int textX, int textY) override
    {
        // Recording comes first and the call is then passed on unchanged, so the base class still
        // does its own drawing with the same offsets.
        offsets_.emplace_back(textX, textY);
        cFeature::DrawOnPlan(canvas, info, setup, x, y, textX, textY);
    }

private:
    std::vector<std::pair<int, int>>& offsets_;
};

class PlanPrintingTest : public NetworkFixture
{
protected:
    // Both directions come to the same scale: 800 pixels over 400 m and 1000 pixels over 500 m.
    // Pixel() repeats the west and north edges as constants, so these values and that method must
    // change together.
    PlanPrintingTest()
    {
        // 400 x 500 m at two pixels a metre on one page.
        setup_.XMin = 800;
        setup_.XMax = 1200;
        setup_.YMin = 800;
        setup_.YMax = 1300;
        setup_.Document = &Document();
    }
    // The type list is global and outlives a test, so types left in it would still be there for
    // the next one.
    ~PlanPrintingTest() override { TrackTypeList.Clear(); }

    cLink* LayOfType(cNode* start, cNode* end, const std::string& path, float cutWidth = 3.0f)
    {
        TrackLayingSettings settings;
        // The running number gives each type a name of its own within a test: Type 1, Type 2 and
        // so on. The path is set on the stored entry afterwards, because the tests choose a pen by
        // path and not by name.
        settings.trackTypeId = TrackTypeList.AddType("Type " + std::to_string(++types_));
        TrackTypeList.FindById(settings.trackTypeId)->SetPath(path);
        settings.cutWidth = cutWidth;
        return Lay(start, end, settings);
    }

    // The page drawn in memory at the printer's resolution.
    std::unique_ptr<platform::Canvas> DrawPage(int page)
    {
        auto canvas = std::make_unique<platform::Canvas>(DeviceWidth, DeviceHeight);
        canvas->SetResolution(DevicePerInch, DevicePerInch);
        // The initialisers run from left to right and finish before PrintPage is called, so
        // BeginPrinting has already worked on setup_ by then. It runs again for each page drawn
        // here, which lets a test change the setup between two calls.
        PrintInfo info{page, BeginPrinting(setup_, DeviceWidth, DeviceHeight), DeviceWidth, DeviceHeight};
        Document().PrintPage(*canvas, info, setup_);
        return canvas;
    }

    // The point's pixel on page 1.
    static std::pair<int, int> Pixel(float x, float y)
    {
        // Pixel rows count downward while y grows northward, so y is measured from the northern
        // edge, and the header's 100 rows are added. For example (900, 1050) gives x = 100 * 2 =
        // 200 and y = 250 * 2 + 100 = 600.
        return {static_cast<int>((x - 800.0f) * 2.0f), static_cast<int>((1300.0f - y) * 2.0f) + 100};
    }

    PrintSetup setup_;
    int types_ = 0;
};

} // namespace

TEST_F(PlanPrintingTest, PrintsEveryPageIntoAPdfAndProbesTheFirst)
{
    // A river, a colour-light signal on plain track, and ground 16 m high.
    LayOfType(AddNode(900, 1000, 0.0), AddNode(900, 1100, 0.0), "Track\\Big River.stt", 5.0f);
    cNode* signalNode = AddNode(1100, 1000, 0.0);
    LayOfType(signalNode, AddNode(1100, 1100, 0.0), "Track\\Concrete.stt");
    auto* signal = new cSignal(&Document(), 1100, 1000);
    // Constructing the signal has already attached it to the node at its coordinates; this
    // confirms it before the test relies on it.
    ASSERT_EQ(signalNode->GetFirstFeature(), signal);
    signal->SetUpDn(0);
    // Points every 100 m from 700 to 1400 reach past the printed area on all four sides, so the
    // whole page lies on ground. They all stand at 16 m, so the ground is at its highest
    // everywhere.
    Document().NewTerrain();
    for (int x = 700; x <= 1400; x += 100)
        for (int y = 700; y <= 1400; y += 100)
            Document().GetTerrain()->AddPoint(x, y, 16.0f, cTerrain::UserPoint, "", 0);
    Document().GetTerrain()->Triangulate(false);
    setup_.ShowTerrainPoints = true;
    setup_.Show1kmGrid = true;
    setup_.PagesAcross = 2;
    setup_.PagesDown = 2;

    const std::filesystem::path file = std::filesystem::temp_directory_path() / "vireon-plan-print-test.pdf";
    {
        // Cairo measures a PDF page in points, 72 to the inch: 800 pixels at 100 an inch become
        // 576 points, and 1100 become 792.
        cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), DeviceWidth * 72.0 / DevicePerInch,
                                                            DeviceHeight * 72.0 / DevicePerInch);
        cairo_t* pdf = cairo_create(surface);
        // The printing framework hands in its pages in device pixels.
        cairo_scale(pdf, 72.0 / DevicePerInch, 72.0 / DevicePerInch);
        const int pages = BeginPrinting(setup_, DeviceWidth, DeviceHeight);
        ASSERT_EQ(pages, 4);
        for (int page = 1; page <= pages; ++page)
        {
            platform::Canvas canvas(pdf, DeviceWidth, DeviceHeight, DevicePerInch, DevicePerInch);
            Document().PrintPage(canvas, {page, pages, DeviceWidth, DeviceHeight}, setup_);
            cairo_show_page(pdf);
        }
        // The context goes first, then finishing the surface writes out the rest of the file. The
        // status is read after that, to catch write errors, and before the surface is destroyed.
        cairo_destroy(pdf);
        cairo_surface_finish(surface);
        EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
    }
    std::ifstream in(file, std::ios::binary);
    const std::string pdfText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    int pageObjects = 0;
    // The search text also matches the page tree's "/Type /Pages", so a hit whose 12 characters
    // spell that counts as 0 and a real page as 1.
    for (std::size_t at = pdfText.find("/Type /Page"); at != std::string::npos;
         at = pdfText.find("/Type /Page", at + 1))
        pageObjects += pdfText.compare(at, 12, "/Type /Pages") == 0 ? 0 : 1;
    EXPECT_EQ(pageObjects, 4);

    // Back to a single page, so that page 1 covers the whole area again and Pixel() holds.
    setup_.PagesAcross = 1;
    setup_.PagesDown = 1;
    const auto page = DrawPage(1);
    ASSERT_FLOAT_EQ(setup_.ScaleX, 2.0f);
    const auto [riverX, riverY] = Pixel(900, 1050);
    EXPECT_EQ(page->GetPixel(riverX, riverY), Blue);
    // The cut is 5 m wide, or 10 pixels, 5 on either side of the middle: 4 pixels out is still
    // water and 7 is beyond the bank.
    EXPECT_EQ(page->GetPixel(riverX + 4, riverY), Blue) << "a river is as wide as its cut at the scale";
    EXPECT_NE(page->GetPixel(riverX + 7, riverY), Blue);
    // The post runs 1/15 inch west of the signal's node.
    const auto [postX, postY] = Pixel(1100, 1000);
    EXPECT_EQ(page->GetPixel(postX - 3, postY), Red);
    EXPECT_NE(page->GetPixel(postX + 3, postY), Red);
    float ground = 0.0f;
    // Makes sure there is ground at this point, so that a wrong colour below cannot come from a
    // gap in the terrain.
    ASSERT_TRUE(Document().GetTerrainHeight(860, 1230, ground));
    const auto [dotX, dotY] = Pixel(860, 1230);
    EXPECT_EQ(page->GetPixel(dotX + 2, dotY + 2), (platform::Colour{255, 255, 128}))
        << "ground at the highest point";
    // The next dot starts 10 m, or 20 pixels, further on, so 7 pixels from the start of this one
    // lies in the gap.
    EXPECT_EQ(page->GetPixel(dotX + 7, dotY + 2), White) << "dots 5 pixels wide, 10 m apart";
    int headerInk = 0;
    for (int x = 10; x < 200; ++x)
        for (int y = 10; y < 30; ++y)
            headerInk += page->GetPixel(x, y) == Black ? 1 : 0;
    EXPECT_GT(headerInk, 20) << "the header";
}

TEST_F(PlanPrintingTest, TrackTypesPrintInTheirOwnPens)
{
    struct Case
    {
        const char* path;
        platform::Colour colour;
        int halfWidth;
    };
    // At two pixels a metre a cut width of 4 gives an 8-pixel river.
    const Case cases[] = {
        {"Track\\Wide River.stt", Blue, 4},
        {"River.stt", Black, 0},
        {"Track\\Old Road.stt", {160, 0, 0}, 0},
        {"Track\\Concrete.stt", Black, 0},
    };
    float east = 850.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Tracks of earlier cases stay on the plan, so each new one goes 60 m, or 120 pixels,
        // further east, clear of the pixels probed here.
        east += 60.0f;
        LayOfType(AddNode(east, 1000, 0.0), AddNode(east, 1100, 0.0), c.path, 4.0f);
        const auto page = DrawPage(1);
        const auto [x, y] = Pixel(east, 1050);
        EXPECT_EQ(page->GetPixel(x, y), c.colour);
        // For the river this probes 3 pixels out, just inside its edge. For the thin lines max()
        // turns -1 into 0 and the middle is probed again, although they too have a cut width of 4.
        EXPECT_EQ(page->GetPixel(x + std::max(c.halfWidth - 1, 0), y), c.colour);
        EXPECT_EQ(page->GetPixel(x + c.halfWidth + 2, y), White);
    }
}

TEST_F(PlanPrintingTest, ALinkFromOutsideTheAreaIsDrawnFromItsEndInside)
{
    // The start lies north of the area, never visited.
    LayOfType(AddNode(1000, 1400, 0.0), AddNode(1000, 1250, 0.0), "Track\\Concrete.stt");
    const auto page = DrawPage(1);
    // This is 20 m inside the northern edge and 30 m short of the end node, so only the part of
    // the link leading out of the area can colour it.
    const auto [x, y] = Pixel(1000, 1280);
    EXPECT_EQ(page->GetPixel(x, y), Black);
}

TEST_F(PlanPrintingTest, FeatureNamesStackDownwardPastTheSignal)
{
    std::vector<std::pair<int, int>> offsets;
    cNode* node = AddNode(1000, 1000, 0.0);
    LayOfType(node, AddNode(1000, 1100, 0.0), "Track\\Concrete.stt");
    new cSignal(&Document(), 1000, 1000);
    node->AddFeature(new RecordingFeature("Stop", offsets));
    node->AddFeature(new RecordingFeature("Reverse", offsets));
    DrawPage(1);
    // 100 pixels an inch: names 1/10 inch west of a node heading north, the
    // next 1/6 inch lower; the signal takes no line.
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[0], std::make_pair(-10, 0));
    // A sixth of 100 pixels is 16.67, which is cut to 16.
    EXPECT_EQ(offsets[1], std::make_pair(-10, 16));
}

TEST_F(PlanPrintingTest, APlaceNamePrintsAtItsCellAndNamesTheStopsNearIt)
{
    Document().GetCell(1000, 1000, true)->SetLabel("Ashcombe");
    cNode* node = AddNode(1040, 1040, 0.0);
    LayOfType(node, AddNode(1040, 1100, 0.0), "Track\\Concrete.stt");
    auto* stop = new cStop(&Document(), 1040, 1040);
    node->AddFeature(stop);
    EXPECT_EQ(stop->GetLabel(), "Ashcombe");

    // The name starts at the centre of its cell (1005, 1005).
    const auto labelInk = [&](bool shown)
    {
        setup_.ShowLabels = shown;
        const auto page = DrawPage(1);
        const auto [x, y] = Pixel(1005, 1005);
        int ink = 0;
        for (int dx = 0; dx < 60; ++dx)
            for (int dy = 0; dy < 20; ++dy)
            {
                // The names' dark blue, told from the brighter blue of feature names.
                const platform::Colour c =
                    page->GetPixel(x + dx, y + dy).value_or(platform::Colour{255, 255, 255});
                // The bounds on blue leave out both pure blue at 255 and the white that stands in
                // for pixels off the page.
                ink += c.red < 60 && c.green < 60 && c.blue >= 140 && c.blue <= 200 ? 1 : 0;
            }
        return ink;
    };
    EXPECT_GT(labelInk(true), 20);
    EXPECT_EQ(labelInk(false), 0);
}

TEST(PlanTerrainColourTest, ColoursRunFromWaterToTheHighestPoint)
{
    struct Case
    {
        const char* name;
        float height;
        float highest;
        platform::Colour colour;
    };
    // Blue falls from 170 at zero to 128 at the highest point. Carried on to 25 times that height
    // it would reach 170 - 42 * 25 = -880, hence the clamped 0. With a highest point of 0 there is
    // no range to divide by, so the last two cases pin down the result on either side.
    const Case cases[] = {
        {"under water", -1.0f, 16.0f, {136, 255, 255}},
        {"at zero", 0.0f, 16.0f, {170, 238, 170}},
        {"at the highest user point", 16.0f, 16.0f, {255, 255, 128}},
        {"far above it, clamped", 400.0f, 16.0f, {255, 255, 0}},
        {"no user point above zero", 5.0f, 0.0f, {255, 255, 128}},
        {"zero with no user point above it", 0.0f, 0.0f, {170, 238, 170}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cTerrain::PlanColour(c.height, c.highest), c.colour);
    }
}
