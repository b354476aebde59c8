#include "terrain/Terrain.h"

#include "tests/network/NetworkFixture.h"
#include "tests/support/ScriptedHost.h"

#include <algorithm>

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
                Terrain().AddPoint(Base + spacing * i, Base + spacing * j, GroundHeight, cTerrain::UserPoint, "", 0);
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
