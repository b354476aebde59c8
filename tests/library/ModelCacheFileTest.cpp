/*
 * Checks the compiled model cache from its exact bytes up to the point where a library entry makes
 * it, reuses it or makes it again. Model text written by a test goes into a stock file, is
 * compiled, and is then compared byte by byte, parsed back, or damaged and parsed again. The later
 * tests leave the format and work with file times, file names, folder permissions and failed
 * compiles. They count compiles by the host's status texts, two for each one: the "Compiling" text
 * and the empty text that clears it.
 */
#include "library/ModelCacheFile.h"

#include "library/LibraryEntry.h"
#include "tests/library/ModelCompilerFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{

// Bytes spelled out independently of the writer.
std::string I32(std::int64_t value)
{
    // The 64-bit parameter takes both -1 and 0xFFFF0000 unchanged; the cast then keeps the low 32
    // bits, so -1 becomes four FF bytes. The lowest byte goes first: 30 is written as 1E 00 00 00.
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
            static_cast<char>((bits >> 16) & 0xFF), static_cast<char>(bits >> 24)};
}

std::string F32(double value)
{
    // The value is rounded to float before its bits are taken, so a coordinate worked out in
    // double ends as the four bytes of the nearest float.
    return I32(std::bit_cast<std::uint32_t>(static_cast<float>(value)));
}

std::string F64(double value)
{
    // The low word is written before the high one, which makes the eight bytes little-endian as a
    // whole.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return I32(static_cast<std::uint32_t>(bits)) + I32(static_cast<std::uint32_t>(bits >> 32));
}

std::string Zeros(std::size_t count)
{
    return std::string(count, '\0');
}

// Eight bytes open a cache: the magic and the version. The first count therefore stands at offset
// 8.
const std::string Header = std::string("VRNS") + I32(30);

class ModelCacheFileTest : public ModelCompilerFixture
{
};

TEST_F(ModelCacheFileTest, SmallModelsCompileToTheBytesOfTheLayout)
{
    const double foot10 = 10 * 0.03048;
    // One red square standing across the model, written with "$" so that its
    // corners keep their order: two triangles, the later one first, normal
    // along the model (render z).
    std::string square = Header + I32(1);
    // The group header is eight 32-bit values: primitive type, primitive count, vertex format,
    // stride, vertex count, two more values, and the length of the text. With no indices, two
    // triangles need 2 * 3 = 6 vertices of 32 bytes each.
    square += I32(4) + I32(2) + I32(0xD2) + I32(32) + I32(6) + I32(0) + I32(0) + I32(0);
    const auto vertex = [&](double x, double y, double z)
    { return F32(x) + F32(y) + F32(z) + F32(0) + F32(0) + F32(1) + I32(0xFFFF0000) + I32(0xFFFF0000); };
    square += vertex(0, 0, 0) + vertex(foot10, foot10, 0) + vertex(0, foot10, 0);
    square += vertex(0, 0, 0) + vertex(foot10, 0, 0) + vertex(foot10, foot10, 0);
    // Index count, placement count, and the zero marker that says no sub-model follows.
    square += I32(0) + I32(0) + I32(0);

    // A cab control: one block, and its part as a sub-model that no library
    // lists, so its section is empty.
    std::string block = std::string(1, '\x16') + Zeros(7) + F64(0.03048) + F64(2 * 0.03048) + F64(3 * 0.03048);
    // The control's 0 and 90 degrees are stored in radians, so 90 becomes 90 * pi / 180.
    block += Zeros(8) + F64(0) + F64(0.017453292519943295 * 90) + F64(0) + F64(0) + F64(0) + F64(0);
    // The name field is 128 bytes, padded with zeros after "lever".
    block += I32(1) + I32('x') + Zeros(4) + "lever" + Zeros(128 - 5) + Zeros(12);
    ASSERT_EQ(block.size(), 240u);
    const std::string control =
        Header + I32(0) + I32(1) + block + I32(1) + "lever" + Zeros(129 - 5) + I32(0) + I32(0) + I32(0);

    struct Case
    {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"name T\nlength 20\n", Header + I32(0) + I32(0) + I32(0)},
        {"name T\nfill 0 0 0 10 0 0 10 0 10 0 0 10 255 0 0 $\n", square},
        {"name T\ncontrol x 1 2 3 brake 0 90 lever\n", control},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CompileBytes(c.text, "T"), c.bytes);
        // Each case indexes the name T again, so the index is emptied between them.
        StockIndex.Clear();
    }
    // The smallest cache is five 32-bit values: magic, version, group count, placement count and
    // end marker, 5 * 4 = 20 bytes.
    EXPECT_EQ(cases[0].bytes.size(), 20u);
}

TEST_F(ModelCacheFileTest, ReadingBackGivesWhatWasCompiled)
{
    // Metric text is in centimetres: 100 becomes 1 m and a length of 1000 becomes 10 m. The two
    // bogies name the same part, so three placements need only two sub-models.
    const cModelCache cache = Compile("name T\nmetric\nlength 1000\n"
                                      "<vertexbuffer>\n0 0 0 0 0 1 0 0\n100 0 0 0 0 1 1 0\n0 100 0 0 0 1 0 1\n"
                                      "</vertexbuffer>\n<IndexedTriangleList>\n0 1 2\n</IndexedTriangleList>\n"
                                      "bogie 0 200 0 b1\nbogie 0 800 0 b1\nwheel 0 0 0 5 5 w\n[end]\n"
                                      "name b1\nfill 0 0 0 10 0 0 10 0 10 0 0 10 1 2 3 $\n");
    EXPECT_EQ(cache.version, 30);
    ASSERT_EQ(cache.main.groups.size(), 1u);
    const cCachedGroup& group = cache.main.groups[0];
    EXPECT_EQ(group.header.vertexFormat, 0x112u);
    EXPECT_EQ(group.header.primitiveCount, 1);
    EXPECT_EQ(group.vertices.size(), 3u);
    EXPECT_EQ(group.indices, (std::vector<std::uint16_t>{2, 1, 0}));
    // Centred on the model's length of 10 m.
    EXPECT_FLOAT_EQ(group.vertices[2].position[2], 1.0f - 5.0f);
    EXPECT_FLOAT_EQ(group.vertices[1].U(), 1.0f);
    ASSERT_EQ(cache.main.placements.size(), 3u);
    EXPECT_EQ(cache.main.placements[1].kind, cPartPlacement::Bogie);
    // Placements are not shifted to the model's centre as vertices are: 800 stays 8 m rather than
    // becoming 3 m.
    EXPECT_DOUBLE_EQ(cache.main.placements[1].y, 8.0);
    ASSERT_EQ(cache.subModels.size(), 2u);
    EXPECT_EQ(cache.subModels[0].name, "b1");
    EXPECT_EQ(cache.subModels[0].section.groups.size(), 1u);
    EXPECT_EQ(cache.subModels[1].name, "w");
}

// The cut points of the cache of one control placement with its empty
// sub-model section: where a placement count or a sub-model marker would
// start.
TEST_F(ModelCacheFileTest, AFileCutShortReadsOnlyWhereAMarkerOrCountWouldStart)
{
    const std::string bytes = CompileBytes("name T\ncontrol x 1 2 3 brake 0 90 lever\n", "T");
    ASSERT_EQ(bytes.size(), 401u);
    // Offset 12 follows the group count, and 256 = 12 + 4 + 240 follows the placement block. The
    // sub-model adds its marker, a 129-byte name and a group count, 256 + 4 + 129 + 4 = 393. Its
    // placement count ends at 397, and the end marker makes the whole 401.
    const std::set<std::size_t> clean = {12, 256, 393, 397, 401};
    for (std::size_t size = 0; size <= bytes.size(); ++size)
    {
        const std::optional<cModelCache> cache = ParseModelCache(std::string_view(bytes).substr(0, size));
        EXPECT_EQ(cache.has_value(), clean.count(size) == 1) << size;
    }
    const std::optional<cModelCache> beforeEnd = ParseModelCache(std::string_view(bytes).substr(0, 397));
    ASSERT_TRUE(beforeEnd);
    EXPECT_EQ(beforeEnd->main.placements.size(), 1u);
    EXPECT_EQ(beforeEnd->subModels.size(), 1u);
}

TEST_F(ModelCacheFileTest, CountsAndValuesThatDoNotFitTheFileAreRefused)
{
    const std::string good = CompileBytes("name T\n<vertexbuffer>\n0 0 0 0 0 1 0 0\n1 0 0 0 0 1 0 0\n"
                                          "0 1 0 0 0 1 0 0\n</vertexbuffer>\n<IndexedTriangleList>\n0 1 2\n"
                                          "</IndexedTriangleList>\ntilt 0 0 0 body\n",
                                          "T");
    ASSERT_TRUE(ParseModelCache(good));
    // Offsets of the fields in this file.
    constexpr std::size_t GroupCount = 8, Group = 12, IndexCount = Group + 32 + 3 * 32;
    // With three vertices, one triangle and no text, these come to IndexCount 12 + 32 + 96 = 140,
    // Indices 144, PlacementCount 150 and Block 154. A change to the model text above moves them.
    constexpr std::size_t Indices = IndexCount + 4, PlacementCount = Indices + 6, Block = PlacementCount + 4;
    // Proves the offsets before they are used. Were they wrong, a case could damage some other
    // field and still be refused, passing for the wrong reason.
    ASSERT_EQ(good.substr(IndexCount, 4), I32(3));
    struct Case
    {
        const char* what;
        std::size_t offset;
        std::string bytes;
    };
    // The large counts are chosen for their products: 0x10000000 vertices of 32 bytes is
    // 0x200000000, which is zero in 32 bits, and 0x40000000 indices of 2 bytes is 0x80000000,
    // negative as a signed 32-bit size. Index 3 is the first beyond vertices 0 to 2; its string is
    // given a length because its second byte is zero. A sub-model name of 128 characters still
    // ends in a zero within its 129 bytes, yet is refused.
    const Case cases[] = {
        {"magic", 0, "VRNT"},
        {"group count", GroupCount, I32(0x7FFFFFFF)},
        {"negative group count", GroupCount, I32(-1)},
        {"primitive type", Group, I32(5)},
        {"primitives beyond the indices", Group + 4, I32(2)},
        {"vertex format", Group + 8, I32(0x142)},
        {"stride", Group + 12, I32(24)},
        {"vertex count", Group + 16, I32(0x10000000)},
        {"text length", Group + 28, I32(0x7FFFFFF0)},
        {"index count", IndexCount, I32(0x40000000)},
        {"index beyond the vertices", Indices, std::string("\x03\x00", 2)},
        {"placement count", PlacementCount, I32(0x01000000)},
        {"placement name without its end", Block + 100, std::string(128, 'n')},
        {"sub-model name without its end", Block + 240 + 4, std::string(129, 'n')},
        {"sub-model name of 128 characters", Block + 240 + 4, std::string(128, 'n')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        // Replaces as many bytes as it writes, so the file keeps its size and only the named field
        // differs.
        bad.replace(c.offset, c.bytes.size(), c.bytes);
        EXPECT_FALSE(ParseModelCache(bad));
    }
}

TEST_F(ModelCacheFileTest, OldVersionsAndOlderFilesAreStaleEqualTimesAreFresh)
{
    const std::filesystem::path model = folder_.Write("Stock/m.stk", "name M\n");
    const std::filesystem::path cache = folder_.Path() / "Stock/M.VRNS";
    // No cache has been written yet, and a missing one counts as stale.
    EXPECT_TRUE(IsModelCacheStale(model, cache));
    struct Case
    {
        int version;
        int secondsAfterModel;
        bool stale;
    };
    // A newer version, 31, is accepted, while 29 is stale even with a later time. At version 30
    // the time decides, and equal times count as fresh.
    const Case cases[] = {{30, 0, false}, {30, 10, false}, {31, 0, false}, {30, -10, true}, {29, 10, true}};
    const auto modelTime = std::filesystem::last_write_time(model);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.secondsAfterModel);
        // Eight bytes are enough here, as staleness is judged without the rest of the cache. The
        // time is set after the write, which would otherwise replace it with the current time.
        WriteWholeFile(cache, "VRNS" + I32(c.version));
        std::filesystem::last_write_time(cache, modelTime + std::chrono::seconds(c.secondsAfterModel));
        EXPECT_EQ(IsModelCacheStale(model, cache), c.stale);
    }
}

TEST_F(ModelCacheFileTest, CacheNamesKeepToTheModelFolder)
{
    // Slashes, backslashes and colons each become "~", so a model name cannot lead into another
    // folder or drive.
    const struct
    {
        const char* model;
        const char* file;
    } cases[] = {{"A/B", "A~B.VRNS"}, {"Coach", "Coach.VRNS"}, {"..\\x", "..~x.VRNS"}, {"c:y", "c~y.VRNS"}};
    for (const auto& c : cases)
        EXPECT_EQ(ModelCacheFileName(c.model), c.file);
    const std::filesystem::path model = folder_.Write("Stock/Coaches.stk", "");
    EXPECT_EQ(ModelCachePath(model, "A/B"), folder_.Path() / "Stock/A~B.VRNS");
}

TEST_F(ModelCacheFileTest, EntryCompilesOnFirstUseAndRemakesACacheItCannotRead)
{
    WriteModels("name C\nfill 0 0 0 10 0 0 10 0 10 0 0 10 1 2 3 $\n");
    cLibraryEntry* entry = StockIndex.FindModel("C");
    ASSERT_NE(entry, nullptr);
    const std::optional<cModelCache> first = entry->ReadCompiledModel();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->main.groups.size(), 1u);
    EXPECT_EQ(host_.StatusTexts(0), (std::vector<std::string>{"Compiling C", ""}));

    // Fresh, so read as it stands; cut inside its group, so made again.
    const std::filesystem::path cache = folder_.Path() / "Stock/C.VRNS";
    const auto time = std::filesystem::last_write_time(cache);
    // The group header runs from offset 12 to 44, so 40 bytes end inside it. The old time is then
    // put back, leaving the contents as the only difference.
    std::filesystem::resize_file(cache, 40);
    std::filesystem::last_write_time(cache, time);
    const std::optional<cModelCache> again = entry->ReadCompiledModel();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->main.groups.size(), 1u);
    // Header, group count, group header, six vertices, then index count, placement count and end
    // marker: 248 bytes.
    EXPECT_EQ(std::filesystem::file_size(cache), 8 + 4 + 32 + 6 * 32 + 4 + 4 + 4u);
    EXPECT_EQ(host_.StatusTexts(0).size(), 4u);
}

TEST_F(ModelCacheFileTest, AnInstalledProgramKeepsItsCachesInTheCacheFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "every folder can be written to by root";
    const TemporaryFolder cacheHome;
    const ScopedEnvironment xdg("XDG_CACHE_HOME", cacheHome.Path().string());
    WriteModels("name C\nfill 0 0 0 10 0 0 10 0 10 0 0 10 1 2 3 $\n", "Stock/Coaches/c.stk");
    cLibraryEntry* entry = StockIndex.FindModel("C");
    ASSERT_NE(entry, nullptr);
    const auto writable = std::filesystem::status(folder_.Path()).permissions();
    // Execute permission stays so that files inside can still be reached and read; only creating
    // new ones fails.
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec;
    std::filesystem::permissions(folder_.Path(), readOnly);
    std::filesystem::permissions(folder_.Path() / "Stock/Coaches", readOnly);
    // Results are kept in variables and checked after the permissions are restored, so the folders
    // become writable again whatever the outcome.
    const std::string cache = entry->CompileModelCache();
    const bool compiled = ReadModelCacheFile(cacheHome.Path() / "Tallowind/Stock/Coaches/C.VRNS").has_value();
    std::filesystem::permissions(folder_.Path() / "Stock/Coaches", writable);
    std::filesystem::permissions(folder_.Path(), writable);
    EXPECT_TRUE(compiled);
    EXPECT_EQ(cache, StoredPathText(cacheHome.Path() / "Tallowind/Stock/Coaches/C.VRNS"));
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "Stock/Coaches/C.VRNS"));
}

TEST_F(ModelCacheFileTest, AModelFileThatCannotBeReadLeavesNoCache)
{
    folder_.Write("Stock/test.stk", "name T\ninclude 0 0 0 part\n");
    const std::string path = Stored("Stock/test.stk");
    // The index names a file for "part" that was never written, so the include is found in the
    // index but cannot be read.
    ASSERT_TRUE(StockIndex.ReadIndexText("T\t" + path + "\npart\t" + Stored("Stock/gone.stk") + "\n"));
    const std::filesystem::path cache = folder_.Write("Stock/T.VRNS", "old");
    EXPECT_FALSE(CompileModel(path, "T", cache));
    EXPECT_FALSE(std::filesystem::exists(cache));
    // A readable file that holds no model of that name is not a failure: it gives the empty cache
    // of 20 bytes.
    EXPECT_TRUE(CompileModel(path, "nobody", cache));
    EXPECT_EQ(std::filesystem::file_size(cache), 20u);
}

TEST_F(ModelCacheFileTest, AModelThatFailsToCompileIsCompiledOnceUntilItsFileChanges)
{
    const std::filesystem::path model = folder_.Write("Stock/test.stk", "name T\ninclude 0 0 0 part\n");
    const std::string path = Stored("Stock/test.stk");
    ASSERT_TRUE(StockIndex.ReadIndexText("T\t" + path + "\npart\t" + Stored("Stock/gone.stk") + "\n"));
    cLibraryEntry* entry = StockIndex.FindModel("T");
    ASSERT_NE(entry, nullptr);
    // The failure is remembered, so repeated calls, as from a drawing loop, do not compile again
    // each time.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(entry->ReadCompiledModel());
    EXPECT_EQ(host_.StatusTexts(0), (std::vector<std::string>{"Compiling T", ""})) << "compiled once";

    // The time is moved explicitly because a rewrite could fall within the same clock tick and
    // look unchanged.
    std::filesystem::last_write_time(model, std::filesystem::last_write_time(model) + std::chrono::seconds(10));
    EXPECT_FALSE(entry->ReadCompiledModel());
    EXPECT_EQ(host_.StatusTexts(0).size(), 4u) << "a changed file is tried again";
    entry->DiscardCompiledModel();
    EXPECT_FALSE(entry->ReadCompiledModel());
    EXPECT_EQ(host_.StatusTexts(0).size(), 6u) << "and so is a discarded cache";
}

} // namespace
