/*
 * Stores the ground to memory and loads it back in its full form, its user-points form and an
 * older form, comparing bytes, counts and looked-up heights. MakeSurface builds the usual ground;
 * a test stores it, calls NewTerrain to start from nothing and loads the bytes into the new
 * surface. A height found afterwards proves that the triangles were entered in the document's map,
 * not merely read. Broken input and a second surface kept out of the map are covered as well.
 */
#include "terrain/Terrain.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "platform/core/Archive.h"
#include "tests/app/CellMapSupport.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{

using platform::Archive;

class TerrainStorageTest : public ::testing::Test
{
protected:
    static constexpr float Base = 20000.0f;

    TerrainStorageTest() { document_->NewTerrain(); }

    cTerrain& Terrain() { return *document_->GetTerrain(); }
    cTrackDoc& Document() { return *document_; }

    static std::string Store(const cTerrain& terrain)
    {
        Archive out = Archive::StoreToMemory();
        // Serialize works in both directions, as the archive decides, so it cannot be const; the
        // cast lets a const surface be stored.
        const_cast<cTerrain&>(terrain).Serialize(out, false);
        return out.Bytes();
    }

    void Load(cTerrain& terrain, const std::string& bytes, bool noRegister = false)
    {
        Archive in = Archive::LoadFromMemory(bytes);
        terrain.Serialize(in, noRegister);
        EXPECT_EQ(in.BytesLeft(), 0u);
    }

    // A small surface with a painted slot, a track-made point and triangles.
    void MakeSurface()
    {
        // Heights are i + j, so the nine user points lie on one slope: z = (x + y) / 40, measured
        // from the base.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                Terrain().AddPoint(Base + 40.0f * i, Base + 40.0f * j, float(i + j), cTerrain::UserPoint, "", 0);
        // The tenth point, at index 9, carries flag 2 and stands off the slope, so it shows
        // whether a form kept it.
        Terrain().AddPoint(Base + 20, Base + 20, 7.5f, 2, "", 0);
        Terrain().PaintTexture(Base, Base, "Rock.bmp", 5.0f);
        Terrain().Triangulate(false);
    }

    // Copies the value's bytes as they lie in memory, which is the stored order on a little-endian
    // machine.
    template <typename T> static std::string Le(T value)
    {
        std::string bytes(sizeof(T), '\0');
        std::memcpy(bytes.data(), &value, sizeof(T));
        return bytes;
    }
    static std::string Text(const std::string& text) { return Le<std::uint8_t>(std::uint8_t(text.size())) + text; }

    // Declared ahead of the document, so the version and the host are in place before it is made
    // and outlast it.
    ScopedLayoutVersion version_{CurrentLayoutFileVersion};
    platform::ScriptedHost host_;

private:
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};

} // namespace

TEST_F(TerrainStorageTest, FullFormRoundTripsByteForByte)
{
    MakeSurface();
    Document().SetStoreTerrain(1);
    const std::string stored = Store(Terrain());

    Document().NewTerrain();
    Load(Terrain(), stored);
    EXPECT_EQ(Terrain().GetPointCount(), 10u);
    EXPECT_EQ(Terrain().GetPointFlag(9), 2);
    EXPECT_EQ(Terrain().GetPointTexture(0), 1);
    EXPECT_EQ(Terrain().GetTextureName(1), "Rock.bmp");
    EXPECT_EQ(Store(Terrain()), stored);

    float z = 0;
    EXPECT_TRUE(Document().GetTerrainHeight(Base + 60, Base + 10, z)) << "registered on loading";
}

TEST_F(TerrainStorageTest, ANewEmptySurfaceStoresACountAFillerAndNoTriangles)
{
    Document().NewTerrain();
    // The 26 zero bytes are one blank point record: three floats, a flag, three floats of normal
    // and a slot. It follows the points even when their count is 0.
    EXPECT_EQ(Store(Terrain()), Text("") + Le<std::int32_t>(1) + Le<std::uint32_t>(0) + std::string(26, '\0') +
                                    Le<std::uint32_t>(0));
}

TEST_F(TerrainStorageTest, UserPointsFormKeepsOnlyUserPointsAndTriangulatesOnLoading)
{
    MakeSurface();
    Terrain().SetStoreFull(0);
    const std::string stored = Store(Terrain());
    // 9 bytes of name, 1 that ends the list, 4 for the form, 4 for the count and 9 × 13 for the
    // points come to 135. A point here is three floats and a slot, with no flag or normal.
    EXPECT_EQ(stored.size(), Text("Rock.bmp").size() + 1 + 4 + 4 + 9 * 13);

    Document().NewTerrain();
    Load(Terrain(), stored);
    EXPECT_EQ(Terrain().GetPointCount(), 9u);
    EXPECT_EQ(Terrain().GetStoreFull(), 0);
    EXPECT_EQ(Terrain().GetPointTexture(0), 1);
    float z = 0;
    ASSERT_TRUE(Document().GetTerrainHeight(Base + 60, Base + 10, z));
    // On the slope (60 + 10) / 40 is 1.75. The 7.5 m point would have spoilt this, had it been
    // kept.
    EXPECT_NEAR(z, 1.75f, 1e-3);
}

TEST_F(TerrainStorageTest, AreaSaveWritesTheUserPointsInsideTheArea)
{
    MakeSurface();
    SaveAreaOnly = true;
    // Low and high bound of one direction, then of the other. Two rows of three points fit, those
    // on the edges included, which gives the 6 below; the flagged point is inside too but is not
    // counted.
    const float bounds[4] = {Base, Base + 40, Base, Base + 80};
    std::memcpy(SaveAreaBounds, bounds, sizeof bounds);
    const std::string stored = Store(Terrain());
    SaveAreaOnly = false;
    EXPECT_EQ(stored.substr(Text("Rock.bmp").size() + 1, 8), Le<std::int32_t>(0) + Le<std::uint32_t>(6));
}

// The file names slots and triangles as it likes: what the surface cannot
// hold reads as something it can.
TEST_F(TerrainStorageTest, DamagedRecordsReadSafely)
{
    const auto point = [&](float x, float y, std::uint8_t slot)
    {
        return Le(x) + Le(y) + Le(1.0f) + Le<std::int8_t>(0) + Le(0.0f) + Le(1.0f) + Le(0.0f) + Le(slot);
    };
    // The count says 3 although four records follow, since the last is the blank one. Of the two
    // triangles the second names point 3000000.
    const std::string bytes = Text("") + Le<std::int32_t>(1) + Le<std::uint32_t>(3) + point(Base, Base, 200) +
                              point(Base + 10, Base, 0) + point(Base, Base + 10, 0) + point(0, 0, 0) +
                              Le<std::uint32_t>(2) + Le<std::int32_t>(0) + Le<std::int32_t>(1) +
                              Le<std::int32_t>(2) + Le<std::int32_t>(0) + Le<std::int32_t>(1) +
                              Le<std::int32_t>(3000000);
    Load(Terrain(), bytes);
    EXPECT_EQ(Terrain().GetPointTexture(0), 0) << "slot 200 of 10";
    // The bad triangle is marked as deleted but keeps its place, so the count stays 2.
    ASSERT_EQ(Terrain().GetTriangleCount(), 2u);
    EXPECT_TRUE(cTerrain::IsDeleted(Terrain().GetTriangle(1))) << "a corner that names no point";
    float z = 0;
    EXPECT_TRUE(Document().GetTerrainHeight(Base + 2, Base + 2, z));

    // Claims 268,435,456 points with no data behind them; the load has to end in an ArchiveError.
    const std::string tooMany = Text("") + Le<std::int32_t>(1) + Le<std::uint32_t>(0x10000000);
    Archive in = Archive::LoadFromMemory(tooMany);
    EXPECT_THROW(Terrain().Serialize(in, false), platform::ArchiveError);
}

TEST_F(TerrainStorageTest, OldFormSkipsDroppedRecords)
{
    ScopedLayoutVersion old(LayoutVersion::TerrainTextures);
    const auto point = [&](float x, float y, float z) { return Le(x) + Le(y) + Le(z) + Le<std::uint8_t>(0); };
    // The count of 5 takes in the two that are dropped: the one 0.05 high, at the fourth's place,
    // and the one at x = -99999. Three points remain and make one triangle.
    Load(Terrain(), Text("") + Le<std::int32_t>(5) + point(Base, Base, 1) + point(Base + 50, Base, 0.05f) +
                        point(-99999.0f, Base, 1) + point(Base + 50, Base, 2) + point(Base, Base + 50, 3));
    EXPECT_EQ(Terrain().GetPointCount(), 3u);
    EXPECT_EQ(Terrain().GetTriangleCount(), 1u);
}

TEST_F(TerrainStorageTest, SecondSurfaceStaysOutOfTheMap)
{
    MakeSurface();
    Terrain().SetStoreFull(1);
    const std::string live = Store(Terrain());
    Document().NewTerrain();
    Load(Terrain(), live);
    // Loaded after the live surface and with noRegister set, so the heights found below must still
    // be the live one's.
    Load(*Document().GetSecondTerrain(), Store(*Document().GetSecondTerrain()), true);
    float z = 0;
    EXPECT_TRUE(Document().GetTerrainHeight(Base + 60, Base + 10, z));
}
