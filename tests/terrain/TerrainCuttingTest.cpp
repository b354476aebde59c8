#include "terrain/Terrain.h"

#include "tests/network/NetworkFixture.h"
#include "tests/support/ScriptedHost.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{

// Level ground 5 m above the track.
class TerrainCuttingTest : public NetworkFixture
{
protected:
    static constexpr float GroundHeight = 5.0f;

    TerrainCuttingTest() { Document().NewTerrain(); }

    // User points on a 9 × 9 grid from the base.
    void AddGround(float spacing)
    {
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j)
                Terrain().AddPoint(Base + spacing * i, Base + spacing * j, GroundHeight, cTerrain::UserPoint,
                                   "", 0);
    }

    cTerrain& Terrain() { return *Document().GetTerrain(); }

    // A cut link of `length` north from (x, y) at height 0.
    cLink* CutNorth(float x, float y, float length)
    {
        cLink* link = Lay(AddNode(x, y, 0.0), AddNode(x, y + length, 0.0));
        link->SetAutoCut(cLink::AutomaticCutting);
        return link;
    }

    int CountAutomatic(std::int8_t flag)
    {
        int count = 0;
        for (std::size_t n = 0; n < Terrain().GetPointCount(); ++n)
            count += Terrain().GetPointFlag(n) == flag ? 1 : 0;
        return count;
    }

    platform::ScriptedHost host_;
};

// Every byte of the ground: the points with their heights, flags, textures
// and normals, and the triangles in their order.
std::uint64_t Fingerprint(const cTerrain& terrain)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&](const auto& value)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof value; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    add(terrain.GetPointCount());
    for (std::size_t n = 0; n < terrain.GetPointCount(); ++n)
    {
        add(terrain.GetPointX(n));
        add(terrain.GetPointY(n));
        add(terrain.GetPointHeight(n));
        add(terrain.GetPointFlag(n));
        add(terrain.GetPointTexture(n));
        add(terrain.GetPointNormal(n));
    }
    add(terrain.GetTriangleCount());
    for (std::size_t t = 0; t < terrain.GetTriangleCount(); ++t)
        add(terrain.GetTriangle(t));
    return hash;
}

// Rolling ground from (950, 950) to (3050, 1550), across the edge of two
// triangle lists' blocks at x = 2560, cut by ten lines of four links.
std::unique_ptr<cTrackDoc> RollingGroundWithCuttings()
{
    auto document = cTrackDoc::MakeTemporary();
    document->NewTerrain();
    for (float x = 950.0f; x <= 3050.0f; x += 50.0f)
        for (float y = 950.0f; y <= 1550.0f; y += 50.0f)
            document->GetTerrain()->AddPoint(x + 1.0f, y + 1.0f,
                                             std::sin(x / 150.0f) * 8.0f + std::cos(y / 90.0f) * 6.0f,
                                             cTerrain::UserPoint, "", 0);
    const TrackLayingSettings settings;
    for (int line = 0; line < 10; ++line)
    {
        cNode* last = nullptr;
        for (int n = 0; n <= 4; ++n)
        {
            const float x = 1025.0f + 200.0f * line, y = 1050.0f + 100.0f * n;
            auto* node = new cNode(document.get(), x, y);
            node->SetHeading(0.0);
            document->GetCell(x, y, true)->AddNode(node);
            if (last != nullptr)
                (new cLink(document.get(), settings, last, node))->SetAutoCut(cLink::AutomaticCutting);
            last = node;
        }
    }
    return document;
}

// Heights at every point, at the middle of every edge and on a lattice over
// the ground; a point no triangle holds counts as not a number.
std::vector<std::uint32_t> SampledHeights(cTrackDoc& document)
{
    const cTerrain& terrain = *document.GetTerrain();
    std::vector<std::uint32_t> heights;
    const auto sample = [&](float x, float y)
    {
        float z = 0.0f;
        heights.push_back(std::bit_cast<std::uint32_t>(document.GetTerrainHeight(x, y, z) ? z : NAN));
    };
    for (std::size_t n = 0; n < terrain.GetPointCount(); ++n)
        sample(terrain.GetPointX(n), terrain.GetPointY(n));
    for (std::size_t t = 0; t < terrain.GetTriangleCount(); ++t)
    {
        const TerrainTriangle& c = terrain.GetTriangle(t);
        if (cTerrain::IsDeleted(c))
            continue;
        for (int k = 0; k < 3; ++k)
            sample((terrain.GetPointX(c[k]) + terrain.GetPointX(c[(k + 1) % 3])) / 2.0f,
                   (terrain.GetPointY(c[k]) + terrain.GetPointY(c[(k + 1) % 3])) / 2.0f);
    }
    for (float x = 900.0f; x < 3100.0f; x += 9.7f)
        for (float y = 900.0f; y < 1600.0f; y += 9.7f)
            sample(x, y);
    return heights;
}

} // namespace

TEST_F(TerrainCuttingTest, RegenerationCutsTheGroundAlongTheTrack)
{
    AddGround(50.0f);
    CutNorth(Base + 225.0f, Base + 110.0f, 100.0f);
    Terrain().Triangulate(false);
    float z = 0.0f;
    ASSERT_TRUE(Document().GetTerrainHeight(Base + 225.0f, Base + 152.3f, z));
    EXPECT_FLOAT_EQ(z, GroundHeight);

    Document().GenerateTerrain(false, 0.0f, 0.0f);
    // The cutting goes on under the wait cursor, which goes again after.
    EXPECT_EQ(host_.WaitCursorsShown(), 1);
    EXPECT_EQ(host_.WaitCursorsShowing(), 0);
    // 21 sections of two formation edges and two outer edges, and the end
    // closed on the ground.
    EXPECT_EQ(CountAutomatic(CuttingPoint::Formation), 42);
    EXPECT_EQ(CountAutomatic(CuttingPoint::Outer), 44);
    ASSERT_TRUE(Document().GetTerrainHeight(Base + 225.0f, Base + 152.3f, z));
    EXPECT_NEAR(z, 0.0f, 1e-3) << "the floor of the cutting";
    ASSERT_TRUE(Document().GetTerrainHeight(Base + 229.0f, Base + 152.3f, z));
    EXPECT_GT(z, 0.5f) << "the face rising";
    EXPECT_LT(z, GroundHeight);
    ASSERT_TRUE(Document().GetTerrainHeight(Base + 275.0f, Base + 152.3f, z));
    EXPECT_NEAR(z, GroundHeight, 1e-3) << "untouched beyond the face";

    // A second regeneration makes the same cutting afresh.
    const std::uint32_t points = Terrain().GetPointCount();
    Document().GenerateTerrain(false, 0.0f, 0.0f);
    EXPECT_EQ(Terrain().GetPointCount(), points);
}

TEST_F(TerrainCuttingTest, CuttingPointsTakeTheTextureOfTheNearestUserPoint)
{
    AddGround(50.0f);
    Terrain().PaintTexture(Base + 200.0f, Base + 150.0f, "Rock.bmp", 1.0f);
    CutNorth(Base + 225.0f, Base + 140.0f, 20.0f);
    Document().GenerateTerrain(false, 0.0f, 0.0f);
    int west = 0;
    int east = 0;
    for (std::size_t n = 0; n < Terrain().GetPointCount(); ++n)
    {
        if (Terrain().IsUserPoint(n) || Terrain().GetPointY(n) > Base + 159.0f)
            continue;
        // West of the track the painted point is the nearest user point.
        if (Terrain().GetPointX(n) < Base + 225.0f)
            west += Terrain().GetPointTexture(n) == 1 ? 1 : -1000;
        else
            east += Terrain().GetPointTexture(n) == 0 ? 1 : -1000;
    }
    EXPECT_GT(west, 0);
    EXPECT_GT(east, 0);
}

TEST_F(TerrainCuttingTest, LocalRegenerationCutsOnlyNearTheFocus)
{
    AddGround(400.0f);
    CutNorth(Base + 225.0f, Base + 100.0f, 50.0f);
    CutNorth(Base + 3025.0f, Base + 3000.0f, 50.0f);
    Terrain().Triangulate(false);
    const auto farCuttings = [&]
    {
        int count = 0;
        for (std::size_t n = 0; n < Terrain().GetPointCount(); ++n)
            count += !Terrain().IsUserPoint(n) && Terrain().GetPointX(n) > Base + 2000.0f ? 1 : 0;
        return count;
    };

    Document().GenerateTerrain(true, Base + 225.0f, Base + 120.0f);
    EXPECT_GT(CountAutomatic(CuttingPoint::Formation), 0);
    EXPECT_EQ(farCuttings(), 0);

    Document().GenerateTerrain(false, 0.0f, 0.0f);
    EXPECT_GT(farCuttings(), 0) << "the full regeneration cuts every link";
}

// The ground a regeneration builds is known by its fingerprint; after each
// step the heights found through the triangle lists' grids are those of the
// whole lists, bit for bit. Each step is checked on a layout of its own, as
// the check reads the lists without their grids.
TEST_F(TerrainCuttingTest, RegenerationBuildsTheSameGroundAndLookupsFindIt)
{
    const auto full = [](cTrackDoc& document) { document.GenerateTerrain(false, 0.0f, 0.0f); };
    // The triangles of the newest one's last corner are first in the lists,
    // and stay listed where they were until the ground is listed again.
    const auto movePoint = [](cTrackDoc& document)
    {
        const cTerrain& terrain = *document.GetTerrain();
        const TerrainTriangle& newest = terrain.GetTriangle(terrain.GetTriangleCount() - 1);
        const auto n = static_cast<std::size_t>(std::max({newest[0], newest[1], newest[2]}));
        document.SetTerrainPoint(n, terrain.GetPointX(n) + 130.0f, terrain.GetPointY(n) + 70.0f, 12.0f);
    };
    struct Step
    {
        const char* what;
        std::function<void(cTrackDoc&)> run;
        std::uint64_t fingerprint;
    };
    const Step steps[] = {
        {"full regeneration", full, 0x46cccc1c032c2db5u},
        {"full regeneration again", full, 0x46cccc1c032c2db5u},
        {"local regeneration: triangles deleted and appended",
         [](cTrackDoc& document) { document.GenerateTerrain(true, 1625.0f, 1250.0f); }, 0xf686d5c846744f1cu},
        {"a point moved", movePoint, 0x6cd269b3926f126au},
        {"local regeneration across the blocks' edge",
         [](cTrackDoc& document) { document.GenerateTerrain(true, 2525.0f, 1250.0f); }, 0x81303f082c8a2d11u},
        {"full regeneration after local ones", full, 0x46cccc1c032c2db5u},
    };
    for (std::size_t last = 0; last < std::size(steps); ++last)
    {
        SCOPED_TRACE(steps[last].what);
        const std::unique_ptr<cTrackDoc> document = RollingGroundWithCuttings();
        for (std::size_t step = 0; step <= last; ++step)
            steps[step].run(*document);
        EXPECT_EQ(Fingerprint(*document->GetTerrain()), steps[last].fingerprint);
        const std::vector<std::uint32_t> withGrids = SampledHeights(*document);
        document->GetMap().UnindexTerrainTriangles(document->GetTerrain());
        const std::vector<std::uint32_t> withoutGrids = SampledHeights(*document);
        ASSERT_EQ(withoutGrids.size(), withGrids.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < withGrids.size(); ++i)
            differing += withGrids[i] != withoutGrids[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "of " << withGrids.size() << " heights";
    }
}
