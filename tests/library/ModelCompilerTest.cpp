/*
 * Compiles small model texts and checks what reaches the cache: which definition is read, in which
 * units, with which textures and colours, and how includes and sub-models are followed. An include
 * is merged into the model that holds it, whereas a placed model gets a section of its own, and
 * several tests rest on that difference. The field reader and keyword stripper are tested
 * directly, without a compile. Tests that compile more than once clear StockIndex in between,
 * since their texts reuse the same names.
 */
#include "library/CompilerFields.h"
#include "library/ModelCompiler.h"

#include "tests/library/ModelCompilerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A tenth of a foot in metres, the length of one unit when a model sets no other.
constexpr double CompilerFoot10 = 0.03048;

class ModelCompilerTest : public ModelCompilerFixture
{
protected:
    // The names come in the order of the compiled placements, so a test can also see when an
    // include was followed.
    std::vector<std::string> PlacedNames(const std::string& text, const std::string& name = "T")
    {
        std::vector<std::string> names;
        for (const cPartPlacement& placement : Placements(text, name))
            names.push_back(placement.name);
        return names;
    }

    // The texture of the first group of the main model.
    std::string FirstTexture(const std::string& text)
    {
        const cModelCache cache = Compile(text);
        // A model without groups gives a text that no texture matches, so the test fails with a
        // readable value instead of reading past an empty list.
        return cache.main.groups.empty() ? "(none)" : cache.main.groups[0].text;
    }
};

TEST(CompilerFieldsTest, FieldsAreReadFromTheFrontOfTheLine)
{
    struct Case
    {
        const char* line;
        bool floatMode;
        std::vector<double> values;
    };
    // Without float mode the point separates fields, so 12.5 gives 12 and 5. In "1 ,2" the blank
    // ends the 1 and the comma then ends an empty field, which reads as 0. A word such as "lever"
    // is taken whole as a single 0.
    const Case cases[] = {
        {"12.5 0 0", false, {12, 5, 0, 0}},
        {"12.5 0 0", true, {12.5, 0, 0}},
        {"1 ,2", false, {1, 0, 2}},
        {"-3:4/5,6\t7", false, {-3, 4, 5, 6, 7}},
        {"lever", false, {0}},
        {"2e1 x", true, {20, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        std::vector<double> values;
        // The loop ends because a read also takes away text that is no number; a reader that left
        // such text in place would hang here.
        while (!line.empty())
            values.push_back(ReadNumberField(line, 1.0, c.floatMode));
        EXPECT_EQ(values, c.values);
    }
    std::string integer = "2.75 rest";
    // The last argument drops the fraction even in float mode: 2.75 gives 2.
    EXPECT_EQ(ReadNumberField(integer, 1.0, true, true), 2.0);
    std::string line = "  Lengthen 5";
    // The keyword is matched after leading blanks and in any case, and need not be a whole word:
    // "length" is cut from "Lengthen" and leaves "en".
    EXPECT_TRUE(StripKeyword(line, "length"));
    EXPECT_EQ(line, "en 5");
    // The keyword must stand at the front; a failed match is expected for the 5 further on.
    EXPECT_FALSE(StripKeyword(line, "5"));
    // Fractions are cut towards zero, so -2.9 gives -2 and not -3. Values beyond the range stop at
    // the largest int, where a plain cast would be undefined.
    EXPECT_EQ(WholeNumber(-2.9), -2);
    EXPECT_EQ(WholeNumber(1e30), 2147483647);
}

TEST_F(ModelCompilerTest, DefinitionsAreFoundByNameAndEndAtTheirEndLines)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> names;
    };
    // The name is matched in any case and with extra blanks. A line "armature" or "lamp" keeps the
    // tilt after it from being placed, as "[END]" does, but "isometric" does not. After "<." a
    // line is still read, and a note behind "#" or "//" is cut from the name.
    const Case cases[] = {
        {"NAME  Coach\ntilt 0 0 0 a\n", {"a"}},
        {"name Coach\nisometric 10\ntilt 0 0 0 a\n", {"a"}},
        {"name Coach\narmature\ntilt 0 0 0 a\n", {}},
        {"name Coach\nlamp\ntilt 0 0 0 a\n", {}},
        {"name Coach\n[END]\ntilt 0 0 0 a\n", {}},
        {"name Coach\n#tilt 0 0 0 a\n//tilt 0 0 0 a\n", {}},
        {"name Coach\n<. tilt 0 0 0 a # note\ntilt 0 0 0 b // note\n", {"a", "b"}},
        {"name Other\ntilt 0 0 0 a\n", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        StockIndex.Clear();
        folder_.Write("Stock/test.stk", c.text);
        // An index line is the name, a tab and the stored path. The name is lower case here while
        // the text says Coach.
        ASSERT_TRUE(StockIndex.ReadIndexText("coach\t" + Stored("Stock/test.stk") + "\n"));
        cModelCompiler compiler;
        const std::optional<cModelCache> cache =
            ParseModelCache(compiler.CompileToBytes(Stored("Stock/test.stk"), "coach").value_or(""));
        // A cache is expected even when the file holds no definition of that name; it then has no
        // placements.
        ASSERT_TRUE(cache);
        std::vector<std::string> names;
        for (const cPartPlacement& placement : cache->main.placements)
            names.push_back(placement.name);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(ModelCompilerTest, UnitsScaleLengthsAndSetTheFloatMode)
{
    struct Case
    {
        const char* units;
        double y;
        double z;
    };
    // In integer mode "0 2.5 0" is read as 0, 2 and 5, so z becomes 5 units; in float mode y is
    // 2.5 and z is 0. The unit imperialfloat is a whole foot and turns float mode on, and a later
    // imperial or metric line turns it off again.
    const Case cases[] = {
        {"", 2 * CompilerFoot10, 5 * CompilerFoot10},
        {"millimetric\n", 0.002, 0.005},
        {"metric\n", 0.02, 0.05},
        {"imperialfloat\n", 2.5 * 0.3048, 0},
        {"imperialfloat\nimperial\n", 2 * CompilerFoot10, 5 * CompilerFoot10},
        {"imperialfloat\nmetric\n", 0.02, 0.05},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.units);
        StockIndex.Clear();
        const std::vector<cPartPlacement> placements = Placements(std::string("name T\n") + c.units + "tilt 0 2.5 0 a\n");
        ASSERT_EQ(placements.size(), 1u);
        EXPECT_DOUBLE_EQ(placements[0].y, c.y);
        EXPECT_DOUBLE_EQ(placements[0].z, c.z);
    }
}

TEST_F(ModelCompilerTest, SkinsNameTheTextureOfTexturedFaces)
{
    const std::string fill = "fill 0 0 0 10 0 0 10 0 10 0 0 10 $ @ 0 0 1 0 1 1 0 1\n";
    struct Case
    {
        const char* skin;
        const char* texture;
    };
    // A bare skin line takes the model's own name, and ".bmp" is added where the name has no
    // extension. A skin line wins over a defaultskin line that follows it.
    const Case cases[] = {
        {"skin\n", "T.bmp"},
        {"skin \"wood\"\n", "wood.bmp"},
        {"skin \"#brick.bmp\"\n", "#brick.bmp"},
        {"skin \"a.bmp\"\ndefaultskin \"b.bmp\"\n", "a.bmp"},
        {"defaultskin \"b\"\n", "b.bmp"},
        // An included definition's skin is the includer's only while it is
        // read.
        {"skin \"a\"\ninclude 0 0 0 part\n", "a.bmp"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.skin);
        StockIndex.Clear();
        // Every case carries the definition of part, but the last alone includes it. Its skin "b"
        // must be gone when the fill after the include is read, which gives "a.bmp".
        EXPECT_EQ(FirstTexture(std::string("name T\n") + c.skin + fill + "[end]\nname part\nskin \"b\"\n[end]\n"),
                  c.texture);
    }
}

TEST_F(ModelCompilerTest, ColourMacrosApplyToEveryLaterLine)
{
    struct Case
    {
        const char* text;
        std::uint32_t colour;
    };
    // A macro is found in any case and reaches into included definitions: Dark, set in T, colours
    // the fill of part as ".dark". A colour line without a name defines the bare point, so ". . ."
    // reads as 200 200 200, or C8 three times.
    const Case cases[] = {
        {"colour red\t255 0 0\nfill 0 0 0 10 0 0 10 0 10 0 0 10 .red $\n", 0xFFFF0000},
        {"colour Dark 1 2 3\ninclude 0 0 0 part\n[end]\nname part\nfill 0 0 0 10 0 0 10 0 10 0 0 10 .dark $\n",
         0xFF010203},
        {"colour 200\nfill 0 0 0 10 0 0 10 0 10 0 0 10 . . . $\n", 0xFFC8C8C8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        StockIndex.Clear();
        const cModelCache cache = Compile(std::string("name T\n") + c.text);
        ASSERT_EQ(cache.main.groups.size(), 1u);
        // The colour is packed with alpha in the highest byte, then red, green and blue.
        EXPECT_EQ(cache.main.groups[0].vertices[0].word6, c.colour);
    }
}

TEST_F(ModelCompilerTest, IncludesPlaceTheirPartsAtTheIncludeAndTurnThemWhenReversed)
{
    // The leading "[end]" closes T behind the include line under test.
    const std::string part = "[end]\nname part\ntilt 1 2 3 p\n[end]\nname mid\ninclude 0 0 0 !part\n[end]\n";
    struct Case
    {
        const char* include;
        double x;
        double y;
    };
    // The tilt at 1 2 3 is added to the include's position: 10 + 1 = 11. A reversed include
    // subtracts x and y instead, giving 10 - 1 = 9 and -2, and leaves z at 3. The "<5" and
    // "[note]" are not part of the included name.
    const Case cases[] = {
        {"include 10 0 0 part", 11 * CompilerFoot10, 2 * CompilerFoot10},
        {"include 10 0 0 !part", 9 * CompilerFoot10, -2 * CompilerFoot10},
        {"include 10 0 0 <5 part [note]", 11 * CompilerFoot10, 2 * CompilerFoot10},
        // Turned twice is not turned.
        {"include 0 0 0 !mid", 1 * CompilerFoot10, 2 * CompilerFoot10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.include);
        StockIndex.Clear();
        const std::vector<cPartPlacement> placements = Placements(std::string("name T\n") + c.include + "\n" + part);
        ASSERT_EQ(placements.size(), 1u);
        EXPECT_DOUBLE_EQ(placements[0].x, c.x);
        EXPECT_DOUBLE_EQ(placements[0].y, c.y);
        EXPECT_DOUBLE_EQ(placements[0].z, 3 * CompilerFoot10);
    }
}

TEST_F(ModelCompilerTest, AnIncludeCycleIsSkippedWhereItComesBack)
{
    // T includes a and a includes b, where both the way back to a and the way back to T are
    // skipped. Reading goes on after a skipped line, so b places y first and a then places x.
    EXPECT_EQ(PlacedNames("name T\ninclude 0 0 0 a\n[end]\n"
                          "name a\ninclude 0 0 0 b\ntilt 0 0 0 x\n[end]\n"
                          "name b\ninclude 0 0 0 a\ninclude 0 0 0 T\ntilt 0 0 0 y\n[end]\n"),
              (std::vector<std::string>{"y", "x"}));
    StockIndex.Clear();
    // The check for a cycle ignores case: "t" is the model T itself.
    EXPECT_EQ(PlacedNames("name T\ninclude 0 0 0 t\ntilt 0 0 0 z\n"), (std::vector<std::string>{"z"}));
}

TEST_F(ModelCompilerTest, EverySubModelIsCompiledOnce)
{
    // The second tilt of s adds a placement but no second section. The models s and s2 place each
    // other, so without the list of finished names the compile would not end.
    const cModelCache cache = Compile("name T\ntilt 0 0 0 s\ntilt 0 0 0 s\n[end]\n"
                                      "name s\nsuspend 0 0 0 s2\n[end]\n"
                                      "name s2\ntilt 0 0 0 s\ntilt 0 0 0 T\n[end]\n");
    EXPECT_EQ(cache.main.placements.size(), 2u);
    std::vector<std::string> names;
    for (const cCachedSubModel& subModel : cache.subModels)
        names.push_back(subModel.name);
    // The main model's own name is not in the done list: placed by a
    // sub-model, it is compiled as one.
    EXPECT_EQ(names, (std::vector<std::string>{"s", "s2", "t"}));
    ASSERT_EQ(cache.subModels[1].section.placements.size(), 2u);

    StockIndex.Clear();
    const std::string longName(140, 'n');
    const cModelCache cut = Compile("name T\ntilt 0 0 0 " + longName + "\n");
    // Names are cut to 127 characters, in the placement and in the sub-model alike, so the two
    // still match.
    EXPECT_EQ(cut.main.placements[0].name, longName.substr(0, 127));
    ASSERT_EQ(cut.subModels.size(), 1u);
    EXPECT_EQ(cut.subModels[0].name, longName.substr(0, 127));
}

} // namespace
