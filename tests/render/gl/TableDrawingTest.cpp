#include "app/Cell.h"
#include "features/RoundHouse.h"
#include "features/TurnTable.h"
#include "network/Node.h"
#include "tests/render/gl/OffscreenLibraryView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

constexpr float TableNodeX = 20000.0f;
constexpr float TableNodeY = 20000.0f;

// A lone node heading north for a turntable or a roundhouse of the starter
// library's turntable and timber roads, drawn by the program's view from
// above and south of it on the OpenGL back end off screen.
class TableDrawingTest : public OffscreenLibraryView
{
protected:
    TableDrawingTest() : OffscreenLibraryView(256, 256) {}

    void SetUp() override
    {
        OffscreenLibraryView::SetUp();
        if (HasFatalFailure())
            return;
        node = new cNode(&document, TableNodeX, TableNodeY);
        node->SetHeading(0.0);
        document.GetCell(TableNodeX, TableNodeY, true)->AddNode(node);
        // Into the view's render origin, which the eye sets, 30 m south.
        view.SetCamera(TableNodeX, 50.0f, TableNodeY - 30.0f, 0.0f, -50.0f, 30.0f);
    }

    // The pixel over the point `metres` from the node in the bearing
    // `degrees` from north, on the ground.
    std::uint32_t PixelAt(double degrees, float metres)
    {
        const double bearing = degrees * std::numbers::pi / 180.0;
        int sx = 0, sy = 0;
        EXPECT_TRUE(view.WorldToScreen(TableNodeX + metres * float(std::sin(bearing)),
                                       TableNodeY + metres * float(std::cos(bearing)), 0.0f, sx, sy));
        return ReadPixel(*surface, sx, sy);
    }

    std::vector<std::uint32_t> Sample(const std::vector<std::pair<double, float>>& points)
    {
        surface->MakeCurrent();
        view.RenderFrame();
        std::vector<std::uint32_t> pixels;
        for (const auto& [degrees, metres] : points)
            pixels.push_back(PixelAt(degrees, metres));
        return pixels;
    }

    cNode* node = nullptr;
};

TEST_F(TableDrawingTest, TheRoundhousesTableAndRoadsAreDrawnAtTheNodeAndNothingBetweenTheRoads)
{
    auto* roundHouse = new cRoundHouse(&document);
    roundHouse->SetPosition(TableNodeX, TableNodeY);
    RoundHousePage& page = roundHouse->AddPage();
    page.trackType = "Timber";
    roundHouse->ClosePage(true);
    // Roads 3 and 4 of the eight leave at -10 and 20 degrees; between them,
    // and behind the roundhouse, the ground stays as it was.
    const std::vector<std::pair<double, float>> points{
        {0.0, 0.0}, {-10.0, 20.0}, {20.0, 25.0}, {5.0, 25.0}, {160.0, 20.0}};
    const std::vector<std::uint32_t> before = Sample(points);
    node->AddFeature(roundHouse);
    const std::vector<std::uint32_t> after = Sample(points);
    EXPECT_TRUE(host.Messages().empty()) << ::testing::PrintToString(host.Messages());

    EXPECT_FALSE(ColourWithin(after[0], before[0], 8)) << "the turntable's deck";
    EXPECT_FALSE(ColourWithin(after[1], before[1], 8)) << "road 3";
    EXPECT_FALSE(ColourWithin(after[2], before[2], 8)) << "road 4";
    EXPECT_TRUE(ColourWithin(after[3], before[3], 8)) << "between the roads";
    EXPECT_TRUE(ColourWithin(after[4], before[4], 8)) << "where no road leaves";
}

TEST_F(TableDrawingTest, TheTurntablesDeckLiesAlongItsAngle)
{
    struct Case
    {
        float angle;
        double alongBearing;
        double acrossBearing;
    };
    auto* table = new cTurnTable(&document);
    node->AddFeature(table);
    for (const Case& c : {Case{0.0f, 0.0, 90.0}, Case{std::numbers::pi_v<float> / 2.0f, 90.0, 0.0}})
    {
        SCOPED_TRACE(c.angle);
        // The angle as a stored layout brings it, with no train on the table.
        platform::Archive record = platform::Archive::StoreToMemory();
        record << std::int32_t{1} << TableNodeX << TableNodeY << std::uint8_t{0} << 0.0f << c.angle
               << std::uint8_t{0};
        platform::Archive reading = platform::Archive::LoadFromMemory(record.Bytes());
        table->SerializeBody(reading, &document);

        const std::vector<std::pair<double, float>> points{{c.alongBearing, 8.0f}, {c.acrossBearing, 8.0f}};
        node->RemoveFeature(table, false);
        const std::vector<std::uint32_t> before = Sample(points);
        node->AddFeature(table);
        const std::vector<std::uint32_t> after = Sample(points);
        EXPECT_FALSE(ColourWithin(after[0], before[0], 8)) << "along the deck";
        EXPECT_TRUE(ColourWithin(after[1], before[1], 8)) << "across it";
    }
}

} // namespace
