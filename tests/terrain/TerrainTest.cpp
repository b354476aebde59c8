/*
 * Exercises the ground surface through a temporary track document: adding, painting, erasing and
 * moving points, triangulating them, and reading heights, normals and triangles back. Points go in
 * first, and heights can be read only once Triangulate or the document's GenerateTerrain has built
 * triangles over them. Tests name points by index, which is the order in which they were accepted,
 * so a refused point would shift the later ones. Coordinates are mostly offsets from Base, which
 * keeps them well above the lower limit of 100 that AddPoint enforces. Regeneration also reports
 * its steps to the scripted host or to a recording progress window, and both are checked as text.
 */
#include "terrain/Terrain.h"

#include "app/TrackDoc.h"
#include "terrain/TerrainProgress.h"
#include "terrain/TerrainRegeneration.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Gives each test a fresh document with a new terrain. The default initializer of document_ runs
// before the constructor body, so NewTerrain already has a document to work on.
class TerrainTest : public ::testing::Test
{
protected:
    static constexpr float Base = 20000.0f;

    TerrainTest() { document_->NewTerrain(); }

    cTerrain& Terrain() { return *document_->GetTerrain(); }
    cTrackDoc& Document() { return *document_; }

    // A sloping square of user points: height = x / 10 - y / 20 relative to
    // the base.
    void AddSlope(int side = 5, float spacing = 50.0f)
    {
        // The outer loop runs along x, so the point at column i and row j gets index i * side + j.
        // With side 3 the middle point (50, 50) is index 4, which the snapping test relies on.
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                AddUser(Base + spacing * i, Base + spacing * j, SlopeHeight(spacing * i, spacing * j));
    }
    // For example, (60, 70) gives 10 + 6 - 3.5 = 12.5. The surface is a plane, so any
    // triangulation of it yields the same height at a place inside, whichever diagonals are
    // chosen.
    static float SlopeHeight(float dx, float dy) { return 10.0f + dx / 10.0f - dy / 20.0f; }
    // AddPoint refuses a point too close to an earlier one and nothing is reported here, so
    // callers that count on indexes must keep their points apart.
    void AddUser(float x, float y, float z) { Terrain().AddPoint(x, y, z, cTerrain::UserPoint, "", 0); }

    bool EveryTriangleClockwise()
    {
        for (std::size_t t = 0; t < Terrain().GetTriangleCount(); ++t)
        {
            const TerrainTriangle& c = Terrain().GetTriangle(t);
            // Deleted triangles stay in the list, so they have to be skipped before their corners
            // are used as point indexes.
            if (cTerrain::IsDeleted(c))
                continue;
            const auto x = [&](int k) { return double(Terrain().GetPointX(c[k])); };
            const auto y = [&](int k) { return double(Terrain().GetPointY(c[k])); };
            // The cross product of the two edges leaving corner 0 is negative for a clockwise
            // turn. Zero fails as well, so a triangle without area is also rejected. Doubles keep
            // the products exact enough at coordinates near 20000.
            if ((x(1) - x(0)) * (y(2) - y(0)) - (y(1) - y(0)) * (x(2) - x(0)) >= 0)
                return false;
        }
        return true;
    }

    // Declared before document_, so the host exists while the document is made and is destroyed
    // only after it.
    platform::ScriptedHost host_;

private:
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};

} // namespace

// Covers the lower coordinate limit, values that are not numbers, and duplicates. A point is a
// duplicate when it is close in both x and y: 0.4 away in both is refused, 0.6 away in x alone is
// accepted. A portal point may share the place of another point as long as its height differs.
TEST_F(TerrainTest, AddingPointsRefusesWhatTheGroundCannotTake)
{
    struct Case
    {
        const char* name;
        float x, y, z;
        std::int8_t flag;
        bool added;
        float storedZ;
    };
    // Each case against one user point at (Base, Base, 5).
    const Case cases[] = {
        {"unknown height below three points", Base + 10, Base, cTerrain::UnknownHeight, 0, true, 0.0f},
        {"x below 100", 99.9f, Base, 1, 0, false, 0},
        {"x at 100", 100.0f, Base, 1, 0, true, 1},
        {"not a number", NAN, Base, 1, 0, false, 0},
        {"0.4 away in both", Base + 0.4f, Base + 0.4f, 1, 0, false, 0},
        {"0.6 away in x only", Base + 0.6f, Base, 1, 0, true, 1},
        {"portal point over a point", Base, Base, 7, cTerrain::PortalPoint, true, 7},
        {"portal point equal to a point", Base, Base, 5, cTerrain::PortalPoint, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts every case from an empty surface, so the reference point is index 0 and an
        // accepted point is index 1.
        Document().NewTerrain();
        AddUser(Base, Base, 5.0f);
        Terrain().AddPoint(c.x, c.y, c.z, c.flag, "", 0);
        ASSERT_EQ(Terrain().GetPointCount(), c.added ? 2u : 1u);
        if (c.added)
        {
            EXPECT_EQ(Terrain().GetPointHeight(1), c.storedZ);
        }
    }

    // With three points an unknown height stays as it is.
    AddUser(Base + 100, Base, 1.0f);
    // The last case was refused and left one point behind, so these two additions bring the count
    // to three. That is the count from which an unknown height is no longer replaced by 0.
    AddUser(Base + 200, Base, 1.0f);
    Terrain().AddPoint(Base + 300, Base, cTerrain::UnknownHeight, 0, "", 0);
    EXPECT_EQ(Terrain().GetPointHeight(Terrain().GetPointCount() - 1), cTerrain::UnknownHeight);
}

TEST_F(TerrainTest, HeightsComeFromTheTrianglesOnceTriangulated)
{
    AddSlope();
    float z = -1.0f;
    EXPECT_FALSE(Document().GetTerrainHeight(Base + 60, Base + 70, z)) << "nothing triangulated yet";
    // A failed query through the document leaves the caller's value alone, here the -1 set above.
    EXPECT_EQ(z, -1.0f);

    Terrain().Triangulate(false);
    EXPECT_TRUE(EveryTriangleClockwise());
    // The expected heights are 12.5, 0.6 and about 22.7, taken well inside, close to the left edge
    // and close to the lower edge of the 200 by 200 square.
    for (const auto& [dx, dy] : {std::pair{60.0f, 70.0f}, {1.0f, 190.0f}, {133.3f, 12.5f}})
    {
        ASSERT_TRUE(Document().GetTerrainHeight(Base + dx, Base + dy, z)) << dx << " " << dy;
        EXPECT_NEAR(z, SlopeHeight(dx, dy), 1e-2) << dx << " " << dy;
    }
    EXPECT_FALSE(Document().GetTerrainHeight(Base - 10, Base + 10, z)) << "outside the surface";
    EXPECT_FALSE(Document().GetTerrainHeight(Base + 5000, Base + 5000, z)) << "no list there";

    // The plane is returned as a constant followed by the slopes along x and y. Those slopes are
    // the 1 / 10 and -1 / 20 of SlopeHeight.
    float c = 0, a = 0, b = 0;
    ASSERT_TRUE(Terrain().GetPlane(Base + 60, Base + 70, c, a, b));
    EXPECT_NEAR(a, 0.1f, 1e-4);
    EXPECT_NEAR(b, -0.05f, 1e-4);
}

// A place exactly on an edge must not depend on rounding, so the rule for edges is pinned down:
// the sloping diagonal belongs to neither triangle, while the vertical outer edge still yields a
// height.
TEST_F(TerrainTest, PointsOnEdgesBelongByTheEdgesSlope)
{
    // The quadrilateral is split along the diagonal from (100, 0) to (0, 50),
    // of slope -0.5; the edge x = 100 is vertical. Height is x / 10.
    AddUser(Base, Base, 0.0f);
    AddUser(Base + 100, Base, 10.0f);
    AddUser(Base + 100, Base + 100, 10.0f);
    AddUser(Base, Base + 50, 0.0f);
    Terrain().Triangulate(false);
    ASSERT_EQ(Terrain().GetTriangleCount(), 2u);
    float z = -1.0f;
    EXPECT_FALSE(Terrain().GetHeight(Base + 50, Base + 25, z)) << "on the shared diagonal";
    // GetHeight on the terrain sets the output to 0 when it finds nothing, overwriting the -1.
    EXPECT_EQ(z, 0.0f);
    ASSERT_TRUE(Terrain().GetHeight(Base + 100, Base + 40, z)) << "on the vertical edge";
    EXPECT_NEAR(z, 10.0f, 1e-3);
    // One unit above the diagonal, which passes through (50, 25), the place is inside the upper
    // triangle and the height is 50 / 10 = 5.
    ASSERT_TRUE(Terrain().GetHeight(Base + 50, Base + 26, z));
    EXPECT_NEAR(z, 5.0f, 1e-3);
}

// A texture name is looked up among the slots without regard to letter case, and a new slot is
// taken only for a name not found. Slot 0 reports an empty name yet is the one that the grass
// texture resolves to.
TEST_F(TerrainTest, PaintingPicksSlotsByName)
{
    AddUser(Base, Base, 0.0f);
    AddUser(Base + 20, Base, 0.0f);
    Terrain().AddPoint(Base + 1, Base + 1, 0.0f, 1, "", 0);
    // The brush reaches 5 units: point 0 lies at its centre, point 1 is 20 away, and point 2 is
    // within reach but is not a user point.
    Terrain().PaintTexture(Base, Base, "Rock.bmp", 5.0f);
    EXPECT_EQ(Terrain().GetPointTexture(0), 1);
    EXPECT_EQ(Terrain().GetPointTexture(1), 0) << "outside the brush";
    EXPECT_EQ(Terrain().GetPointTexture(2), 0) << "automatic points keep theirs";
    EXPECT_EQ(Terrain().GetTextureName(1), "Rock.bmp");
    EXPECT_EQ(Terrain().GetTextureName(0), "");

    Terrain().PaintTexture(Base, Base, "GRASS.BMP", 5.0f);
    EXPECT_EQ(Terrain().GetPointTexture(0), 0) << "the grass texture in other letters";

    // Rock.bmp holds slot 1, so these ten names fill slots 2 to 11. The slot count of 20 is larger
    // than the twelve slots in use, so it must not be read as the number of named textures.
    for (int n = 2; n <= 11; ++n)
        Terrain().PaintTexture(Base, Base, "T" + std::to_string(n) + ".bmp", 5.0f);
    EXPECT_EQ(Terrain().GetSlotCount(), 20);
    EXPECT_EQ(Terrain().GetTextureName(11), "T11.bmp");
    EXPECT_EQ(Terrain().GetPointTexture(0), 11);
    Terrain().PaintTexture(Base, Base, "Rock.bmp", 5.0f);
    EXPECT_EQ(Terrain().GetPointTexture(0), 1) << "an equal name reuses its slot";

    // Points made by the track take the texture of the nearest user point.
    Terrain().AddPoint(Base + 3, Base, 0.0f, 1, "", cTerrain::NearestTexture);
    EXPECT_EQ(Terrain().GetPointTexture(3), 1);
}

// The length limit looks at the two edges leaving the first corner. In 2-3-4 those are about 608
// and 900 long, while the edge from 3 to 4 is about 1166 and goes unnoticed.
TEST_F(TerrainTest, FilterDropsLongAndNeedleTrianglesAndTurnsTheRestClockwise)
{
    // 0-1 is over 1000 long: its triangle goes. 2-3-4 is long only between
    // its second and third corner (as the triangulation writes it, smallest
    // index first): it stays.
    AddUser(Base, Base, 0);
    AddUser(Base + 1200, Base, 0);
    AddUser(Base + 5000, Base + 5000, 0);
    AddUser(Base + 5600, Base + 4900, 0);
    AddUser(Base + 5000, Base + 5900, 0);
    // These three portal points form a small triangle of their own, with indexes 5, 6 and 7, which
    // must not become ground.
    Terrain().AddPoint(Base, Base + 300, 0, cTerrain::PortalPoint, "", 0);
    Terrain().AddPoint(Base + 10, Base + 300, 0, cTerrain::PortalPoint, "", 0);
    Terrain().AddPoint(Base, Base + 310, 0, cTerrain::PortalPoint, "", 0);
    Terrain().Triangulate(false);
    bool kept234 = false;
    for (std::size_t t = 0; t < Terrain().GetTriangleCount(); ++t)
    {
        std::array<std::int32_t, 3> c = Terrain().GetTriangle(t);
        // Turning a triangle clockwise may change the order of its corners, so a sorted copy is
        // compared with the index triples.
        std::sort(c.begin(), c.end());
        EXPECT_FALSE(c[0] == 0 && c[1] == 1) << "edge from the first corner over 1000";
        EXPECT_FALSE(c[0] == 5 && c[1] == 6 && c[2] == 7) << "three portal points";
        kept234 |= c == std::array<std::int32_t, 3>{2, 3, 4};
    }
    EXPECT_TRUE(kept234);
    EXPECT_TRUE(EveryTriangleClockwise());
}

// The second component of a normal is the one that points up. The last point, added with flag 32,
// is left out of the averaging and keeps exactly (0, 1, 0) although it stands above the slope
// around it.
TEST_F(TerrainTest, NormalsPointUpExceptWherePointsTakeNone)
{
    AddSlope(3);
    Terrain().AddPoint(Base + 25, Base + 25, 20.0f, 32, "", 0);
    Terrain().Triangulate(false);
    // The bound i + 1 < count leaves out the last point, which is checked separately below.
    for (std::size_t i = 0; i + 1 < Terrain().GetPointCount(); ++i)
    {
        const std::array<float, 3>& n = Terrain().GetPointNormal(i);
        EXPECT_GT(n[1], 0.5f) << i;
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-4) << i;
    }
    EXPECT_EQ(Terrain().GetPointNormal(Terrain().GetPointCount() - 1), (std::array<float, 3>{0, 1, 0}));
}

// Erasing near a point takes every user point nearer than 5 and no other,
// wherever the points lie around it; a point moved back into use is looked
// up where it now stands.
TEST_F(TerrainTest, ErasingTakesTheUserPointsNearerThanFiveAndFindsMovedPointsWhereTheyStand)
{
    // The distance is measured in a straight line and the limit is exclusive: (3.5, 3.5) is about
    // 4.95 away and goes, (3.6, -3.6) is about 5.09 away and stays, and (0, 5) at exactly 5 stays.
    const struct
    {
        float dx, dy;
        bool erased;
    } around[] = {{0.0f, 0.0f, true},   {4.99f, 0.0f, true},  {-4.99f, 0.0f, true}, {0.0f, 5.0f, false},
                  {3.5f, 3.5f, true},   {3.6f, -3.6f, false}, {-3.5f, -3.5f, true}, {0.0f, -6.0f, false},
                  {-1.0f, 4.85f, true}, {20.0f, 0.0f, false}, {-4.2f, 2.6f, true},  {0.0f, 1.2f, true}};
    // The half unit keeps the centre off whole coordinates, with neighbours on every side of it.
    const float x = Base + 0.5f;
    const float y = Base + 0.5f;
    for (const auto& point : around)
        AddUser(x + point.dx, y + point.dy, 1.0f);
    // Points the surface makes itself stay.
    Terrain().AddPoint(x + 1.0f, y - 1.0f, 1.0f, 1, "", 0);

    // Erasing returns the indexes of the points taken, in ascending order. The points keep their
    // places in the list and only stop being user points, so the indexes used below remain valid.
    const std::vector<std::size_t> erased = Terrain().ErasePointsNear(x, y);

    std::vector<std::size_t> expected;
    for (std::size_t n = 0; n < std::size(around); ++n)
    {
        if (around[n].erased)
            expected.push_back(n);
        EXPECT_EQ(Terrain().IsUserPoint(n), !around[n].erased) << n;
    }
    // Index 12 is the automatic point. It was never a user point, and its absence from the
    // returned indexes is what shows that it was left alone.
    EXPECT_EQ(erased, expected);
    EXPECT_FALSE(Terrain().IsUserPoint(std::size(around)));

    // Back into use 11 m away, over cell boundaries.
    Terrain().RestoreUserPoint(0, x + 8.0f, y - 8.0f, 2.0f);
    EXPECT_EQ(Terrain().FindPointNear(x + 8.0f, y - 8.0f), 0);
    // Point 0 must have left the lookup at its old place, otherwise it would still be found or
    // erased there.
    EXPECT_NE(Terrain().FindPointNear(x, y), 0);
    EXPECT_TRUE(Terrain().ErasePointsNear(x, y).empty());
    EXPECT_EQ(Terrain().ErasePointsNear(x + 8.0f, y - 8.0f), std::vector<std::size_t>{0});
}

// With false as its first argument GenerateTerrain rebuilds the whole surface. Automatic and
// erased points leave the list for good, so indexes held from before it are no longer valid.
TEST_F(TerrainTest, FullRegenerationKeepsUserPointsAndDropsTheRest)
{
    AddSlope(4);
    Terrain().AddPoint(Base + 25, Base + 25, 99.0f, 1, "", 0);
    Terrain().ErasePointsNear(Base, Base);
    Document().GenerateTerrain(false, 0, 0);

    // Sixteen grid points less the erased corner leave 15, and the automatic point is gone too.
    EXPECT_EQ(Terrain().GetPointCount(), 15u);
    for (std::size_t i = 0; i < Terrain().GetPointCount(); ++i)
        EXPECT_TRUE(Terrain().IsUserPoint(i));
    // 2n - 2 - h for n = 15 points, 11 of them on the hull.
    EXPECT_EQ(Terrain().GetTriangleCount(), 17u) << "a grid missing one corner";
    EXPECT_TRUE(EveryTriangleClockwise());
    EXPECT_TRUE(Document().IsModified());
    ASSERT_FALSE(host_.ProgressLines().empty());
    EXPECT_EQ(host_.ProgressLines().front(), "Removing auto-cutting data");
    EXPECT_FALSE(host_.ProgressShown());
}

// The window's steps, as text.
class RecordedTerrainProgress final : public TerrainProgress
{
public:
    // Keeps a reference, so the vector must outlive every window the maker hands out.
    explicit RecordedTerrainProgress(std::vector<std::string>& steps) : steps_(steps) {}
    void SetPhase(int phase, const std::string* text) override
    {
        // A null text adds nothing after the number, which is how the closing step comes out as
        // plain "phase 6".
        steps_.push_back("phase " + std::to_string(phase) + (text != nullptr ? " " + *text : ""));
    }
    void SetItemRange(int range) override { steps_.push_back("range " + std::to_string(range)); }
    void SetItem(int position) override { steps_.push_back("item " + std::to_string(position)); }

private:
    std::vector<std::string>& steps_;
};

TEST_F(TerrainTest, TheRegenerationWindowStepsThroughSixPhasesCountingPointsByThousands)
{
    // 45 * 45 = 2025 user points and one automatic point make 2026. Divided by a thousand that
    // gives the range 2 and the items 0, 1 and 2.
    AddSlope(45, 10.0f);
    Terrain().AddPoint(Base + 2.5f, Base + 2.5f, 99.0f, 1, "", 0);
    std::vector<std::string> steps;
    SetTerrainProgressMaker([&] { return std::make_unique<RecordedTerrainProgress>(steps); });
    Document().GenerateTerrain(false, 0, 0);
    // The maker refers to the local steps vector, so it has to be taken away before this test
    // ends.
    SetTerrainProgressMaker({});

    // 2 026 points before the automatic one goes; no node to cut along.
    EXPECT_EQ(steps, (std::vector<std::string>{"phase 1 Removing auto-cutting data", "range 2", "item 0", "item 1",
                                               "item 2", "phase 2 Triangulating",
                                               "phase 3 Calculating surface normals", "phase 4 Running auto-cutting",
                                               "range 0", "phase 5 Triangulating", "phase 6"}));
    EXPECT_EQ(Terrain().GetPointCount(), 2025u);
}

// With true as its first argument GenerateTerrain works only around the given place. The grid is
// spaced 200 apart so that (20, 30) lies far enough from the centre to keep its old triangles.
TEST_F(TerrainTest, LocalRegenerationReplacesOnlyTheGroundNearby)
{
    AddSlope(5, 200.0f);
    Terrain().Triangulate(false);
    const std::uint32_t before = Terrain().GetTriangleCount();

    // A new hill in the middle changes the ground near it and nowhere else.
    AddUser(Base + 400, Base + 430, 80.0f);
    Document().GenerateTerrain(true, Base + 400, Base + 400);
    float z = 0;
    // Before the hill the slope here was about 28.6. Just beside the new point of height 80 it is
    // well over 60, so the new point has really been joined to the ground.
    ASSERT_TRUE(Document().GetTerrainHeight(Base + 400, Base + 429, z));
    EXPECT_GT(z, 60.0f);
    ASSERT_TRUE(Document().GetTerrainHeight(Base + 20, Base + 30, z));
    EXPECT_NEAR(z, SlopeHeight(20, 30), 1e-2);
    // Replaced triangles are only marked as deleted while new ones are added, so the count grows
    // and triangle indexes from before stay in range.
    EXPECT_GT(Terrain().GetTriangleCount(), before) << "deleted triangles stay listed";
    // The message pane tells what is under way, and then nothing.
    ASSERT_FALSE(host_.StatusTexts(0).empty());
    EXPECT_EQ(host_.StatusTexts(0).back(), "");

    // Far from every point there is nothing to triangulate.
    const std::uint32_t count = Terrain().GetTriangleCount();
    Document().GenerateTerrain(true, Base + 9000, Base + 9000);
    EXPECT_EQ(Terrain().GetTriangleCount(), count);
}

// The position is both input and output: on success x and y become those of the corner found, and
// its index is returned.
TEST_F(TerrainTest, SnappingFindsUserCornersNearby)
{
    AddSlope(3);
    Terrain().Triangulate(false);
    float x = Base + 51, y = Base + 49, z = 0;
    int index = -1;
    ASSERT_TRUE(Terrain().SnapToUserPoint(x, y, z, 2.0f, index));
    EXPECT_EQ(x, Base + 50);
    EXPECT_EQ(y, Base + 50);
    EXPECT_EQ(index, 4);
    // y was snapped to Base + 50 above, so this place lies halfway between two corners, 25 from
    // each and far beyond the reach of 2.
    x = Base + 25;
    EXPECT_FALSE(Terrain().SnapToUserPoint(x, y, z, 2.0f, index));
    // The slope rises with x and falls with y, so its highest corner is (100, 0), at a height of
    // 20.
    EXPECT_FLOAT_EQ(Terrain().GetHighestUserPoint(), SlopeHeight(100, 0));
}

// The ground is flattened first, so that any height found afterwards comes from the cut. The
// triangles are copied by value because the cut changes them in place.
TEST_F(TerrainTest, PortalCutLiftsTheGroundOnOneSideOfTheMouth)
{
    AddSlope(3);
    // A level mouth point in the middle, on flat ground.
    for (std::size_t i = 0; i < Terrain().GetPointCount(); ++i)
        Terrain().SetPoint(i, Terrain().GetPointX(i), Terrain().GetPointY(i), 0.0f);
    Terrain().Triangulate(false);
    std::vector<TerrainTriangle> before;
    for (std::size_t t = 0; t < Terrain().GetTriangleCount(); ++t)
        before.push_back(Terrain().GetTriangle(t));

    // Where no point stands at the mouth nothing is torn.
    Terrain().CutPortal(2, Base + 25, Base + 25, 0.0f, 0.0, 5.0f);
    for (std::size_t t = 0; t < before.size(); ++t)
        EXPECT_EQ(Terrain().GetTriangle(t), before[t]);

    // Facing north, the triangles west of the mouth take the raised copy.
    Terrain().CutPortal(2, Base + 50, Base + 50, 0.0f, 0.0, 5.0f);
    float z = 0;
    // At (45, 48) a corner raised by 5 would give 4.3 or 4.5, depending on the diagonal of that
    // square, so the bound of 3 holds for either.
    ASSERT_TRUE(Terrain().GetHeight(Base + 45, Base + 48, z));
    EXPECT_GT(z, 3.0f);
    ASSERT_TRUE(Terrain().GetHeight(Base + 55, Base + 48, z));
    EXPECT_NEAR(z, 0.0f, 1e-4);
}

TEST_F(TerrainTest, NewPointsTakeTheNearestUserTextureAndFollowMovedPoints)
{
    AddUser(Base, Base, 1.0f);
    AddUser(Base + 40, Base, 1.0f);
    AddUser(Base + 400, Base + 400, 1.0f);
    // A brush of 1 reaches one point at a time. Point 1 gets slot 1, point 2 gets slot 2, and
    // point 0 stays at slot 0.
    Terrain().PaintTexture(Base + 40, Base, "Rock.bmp", 1.0f);
    Terrain().PaintTexture(Base + 400, Base + 400, "Sand.bmp", 1.0f);
    struct Case
    {
        float x, y;
        std::uint8_t slot;
    };
    // Measured as |dx| + |dy|; of two at the same distance the first point.
    const Case cases[] = {{Base + 30, Base + 5, 1}, {Base + 5, Base + 30, 0}, {Base + 20, Base + 10, 0},
                          {Base + 390, Base + 300, 2}, {Base + 9000, Base + 9000, 0}};
    for (const Case& c : cases)
    {
        // Points added by earlier cases stay on the surface. The one at (30, 5) with slot 1 is
        // only 15 from (20, 10), so the expected slot 0 there also shows that automatic points do
        // not pass on their texture.
        Terrain().AddPoint(c.x, c.y, 0.0f, 1, "", cTerrain::NearestTexture);
        const std::uint32_t n = Terrain().GetPointCount() - 1;
        EXPECT_EQ(Terrain().GetPointX(n), c.x);
        EXPECT_EQ(Terrain().GetPointTexture(n), c.slot) << c.x << " " << c.y;
    }

    // A moved point is a duplicate where it is now, not where it was.
    Terrain().SetPoint(0, Base + 200, Base + 200, 1.0f);
    const std::uint32_t count = Terrain().GetPointCount();
    Terrain().AddPoint(Base + 200.2f, Base + 200.2f, 1.0f, cTerrain::UserPoint, "", 0);
    EXPECT_EQ(Terrain().GetPointCount(), count);
    Terrain().AddPoint(Base + 0.1f, Base + 0.1f, 1.0f, cTerrain::UserPoint, "", 0);
    EXPECT_EQ(Terrain().GetPointCount(), count + 1);
}

// The header counts all points, while the two sections sort them by kind and keep the order of
// adding within each. The automatic point is added second here but written last.
TEST_F(TerrainTest, ExportWritesUserPointsThenAutomaticPoints)
{
    EXPECT_EQ(Terrain().ExportText(), "Terrain export: 0 points\nUser terrain points\nAutopoints\n");

    AddUser(150.25f, 200.0f, 3.5f);
    Terrain().AddPoint(300.0f, 300.0f, 1.0f, 1, "", 0);
    AddUser(400.0f, 500.0f, -2.0f);
    const std::string expected = "Terrain export: 3 points\n"
                                 "User terrain points\n"
                                 "150.250000,200.000000,3.500000\n"
                                 "400.000000,500.000000,-2.000000\n"
                                 "Autopoints\n"
                                 "300.000000,300.000000,1.000000\n";
    EXPECT_EQ(Terrain().ExportText(), expected);
}

// Both surfaces list their triangles in the document's one map, so the first must pick its own out
// of shared lists. Its heights must be exactly the same before and after the second is taken out
// of the index.
TEST_F(TerrainTest, ASurfaceReadsWholeListsWhereAnotherSurfaceMadeTheGrids)
{
    AddSlope(9, 50.0f);
    Terrain().Triangulate(false);
    // The second surface lists its own, other triangles in the same map.
    cTerrain& second = *Document().GetSecondTerrain();
    // The different spacing and offset make the second surface's triangles cross those of the
    // first instead of matching them.
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
            second.AddPoint(Base + 20.0f + 47.0f * i, Base - 10.0f + 53.0f * j, float(i * j),
                            cTerrain::UserPoint, "", 0);
    second.Triangulate(false);

    const auto heights = [&]
    {
        std::vector<float> found;
        // Steps of 3.7 from 20 outside the surface to 50 beyond its far side give about 16 000
        // places, both inside triangles and off the surface.
        for (float x = Base - 20.0f; x < Base + 450.0f; x += 3.7f)
            for (float y = Base - 20.0f; y < Base + 450.0f; y += 3.7f)
            {
                float z = 0.0f;
                found.push_back(Terrain().GetHeight(x, y, z) ? z : -1.0f);
            }
        return found;
    };
    const std::vector<float> withTheirGrids = heights();
    Document().GetMap().UnindexTerrainTriangles(&second);
    EXPECT_EQ(heights(), withTheirGrids);
}
