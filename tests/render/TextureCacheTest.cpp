/*
 * Exercises the cache that hands out textures by index, counted by reference. Load finds an entry
 * by its name, ignoring case, or reads the file and makes a new one; each successful Load must be
 * matched by one Release, and the last Release frees the texture and its memory. The prefix of the
 * name, not the file, decides which colour becomes transparent. The tests write small bitmaps into
 * a temporary folder and look at indices, counts, pixels and the texture memory left.
 */
#include "render/TextureCache.h"

#include "tests/render/RecordingDirectX.h"

#include <thread>

using TextureCacheTest = RecordingDirectX;

TEST_F(TextureCacheTest, NamesMatchIgnoringCaseAndEachLoadTakesAReference)
{
    const std::string path = WriteTexture("brick.bmp", 0x804020);
    const int index = Cache().Load(path, "Brick.bmp");
    ASSERT_GE(index, 0);
    EXPECT_EQ(Cache().Load(path, "BRICK.BMP"), index);
    EXPECT_EQ(Cache().Find("brick.bmp"), index);
    EXPECT_EQ(Cache().GetName(index), "Brick.bmp") << "the first name loaded is kept";

    Cache().Release(index);
    EXPECT_NE(Cache().GetTexture(index), nullptr) << "one reference is left";
    Cache().Release(index);
    EXPECT_EQ(Cache().GetTexture(index), nullptr);
    EXPECT_EQ(Cache().Find("brick.bmp"), -1);
    // Both references from the two loads are gone by now, so this third release hits an index
    // without an entry.
    Cache().Release(index);
    EXPECT_EQ(Cache().CountLoaded(), 0) << "a release of a gone index does nothing";
    EXPECT_EQ(Cache().GetName(-1), "");
}

TEST_F(TextureCacheTest, IndicesAreNeverGivenTwice)
{
    // One file under five names makes five entries, because entries are told apart by name and not
    // by path.
    const std::string path = WriteTexture("a.bmp", 0x102030);
    int indices[5];
    for (int i = 0; i < 5; ++i)
        indices[i] = Cache().Load(path, "t" + std::to_string(i));
    EXPECT_EQ(indices[4], 4);
    Cache().Release(4);
    // Index 4 is free again but the next load gets 5, so an index kept after its release can't
    // come to mean another texture. Four old entries and the new one make the count of 5.
    EXPECT_EQ(Cache().Load(path, "another"), 5);
    EXPECT_EQ(Cache().CountLoaded(), 5);
}

TEST_F(TextureCacheTest, UnloadablePathsGiveMinusOneAndLeaveNoEntry)
{
    // The three failures differ: a path without a dot, a file that isn't there, and a file that
    // starts like a bitmap but can't be read as one. None may use up texture memory.
    const auto before = directX->GetAvailableTextureMemory();
    EXPECT_EQ(Cache().Load((folder.Path() / "nodot").string(), "nodot"), -1);
    EXPECT_EQ(Cache().Load((folder.Path() / "missing.bmp").string(), "missing.bmp"), -1);
    EXPECT_EQ(Cache().Load(folder.Write("bad.bmp", "BM but no bitmap").string(), "bad.bmp"), -1);
    EXPECT_EQ(Cache().CountLoaded(), 0);
    EXPECT_EQ(Cache().Find("missing.bmp"), -1);
    EXPECT_EQ(directX->GetAvailableTextureMemory(), before);
}

TEST_F(TextureCacheTest, NamePrefixesChooseTheTransparentColour)
{
    struct Case
    {
        const char* name;
        std::uint32_t key;
    };
    // A key has full alpha, so black for "$" (0xFF000000) stays distinct from 0, which means no
    // key at all.
    for (const Case& c :
         {Case{"#00FF00leaf.bmp", 0xFF00FF00}, Case{"#00ff00leaf.bmp", 0xFF00FF00},
          Case{"#A0b1C2x.bmp", 0xFFA0B1C2}, Case{"$fence.bmp", 0xFF000000}, Case{"plain.bmp", 0}})
    {
        EXPECT_EQ(xTextureCache::ColourKeyFor(c.name), c.key) << c.name;
    }

    // The same green file is loaded under two names, so any difference between the two textures
    // comes from the prefix alone.
    const std::string green = WriteTexture("leaf.bmp", 0x00FF00);
    const int keyed = Cache().Load(green, "#00FF00leaf.bmp");
    const int plain = Cache().Load(green, "leaf.bmp");
    EXPECT_EQ(Cache().GetTexture(keyed)->Levels()[0].At(1, 1), 0u);
    EXPECT_EQ(Cache().GetTexture(keyed)->Levels().back().At(0, 0), 0u) << "smaller levels stay clear";
    EXPECT_EQ(Cache().GetTexture(plain)->Levels()[0].At(1, 1), 0xFF00FF00u);
    EXPECT_EQ(Cache().GetTexture(plain)->Levels().size(), 3u) << "4 x 4, 2 x 2, 1 x 1";
}

TEST_F(TextureCacheTest, PathsFindFilesWithBackslashesAndAnotherLetterCase)
{
    WriteTexture("Stone.bmp", 0x808080);
    const std::string stored = folder.Path().string() + "\\STONE.BMP";
    EXPECT_GE(Cache().Load(stored, "stone.bmp"), 0);
}

TEST_F(TextureCacheTest, TexturesTakeTheirSizeFromTheTextureMemory)
{
    const auto before = directX->GetAvailableTextureMemory();
    EXPECT_EQ(before, 1u << 20) << "the setting's megabyte";
    const int index = Cache().Load(WriteTexture("big.bmp", 0x112233, 64, 64), "big.bmp");
    // The full chain of levels is charged at 4 bytes a pixel: 5461 pixels, 21844 bytes.
    EXPECT_EQ(before - directX->GetAvailableTextureMemory(),
              (64 * 64 + 32 * 32 + 16 * 16 + 8 * 8 + 4 * 4 + 2 * 2 + 1) * 4u);
    Cache().Release(index);
    EXPECT_EQ(directX->GetAvailableTextureMemory(), before);
}

TEST_F(TextureCacheTest, TwoThreadsLoadingAndReleasingKeepTheCountsRight)
{
    const std::string path = WriteTexture("shared.bmp", 0x445566);
    // This reference keeps the entry alive throughout, so every load in both threads must find the
    // same index. Without it, a release could drop the last reference and the next load would get
    // a new index.
    const int held = Cache().Load(path, "shared.bmp");
    auto work = [&]
    {
        for (int i = 0; i < 200; ++i)
        {
            const int index = Cache().Load(path, i % 2 ? "SHARED.bmp" : "shared.bmp");
            EXPECT_EQ(index, held);
            Cache().Release(index);
        }
    };
    std::thread worker(work);
    work();
    worker.join();
    // Each thread has paired its 200 loads with 200 releases, so exactly the held reference is
    // left, and releasing it must empty the cache.
    EXPECT_NE(Cache().GetTexture(held), nullptr);
    Cache().Release(held);
    EXPECT_EQ(Cache().CountLoaded(), 0);
}
