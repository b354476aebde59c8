/*
 * Checks the triangles, colours and texture coordinates that the compiler makes from vertex
 * buffers, fills and strips. Each test compiles a short model through the fixture and looks at the
 * groups of the parsed cache. Expected positions go through the same axis change as the model, and
 * many are compared exactly. The order of triangles and groups matters throughout, since later
 * geometry is listed before earlier. One test also sets the compiler's colours beside those of the
 * reader behind the editor's preview.
 */
#include "library/ModelCompiler.h"

#include "library/LibraryEntry.h"
#include "library/ModelParser.h"

#include "tests/library/ModelCompilerFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// One unit of model text in metres, a tenth of a foot, for models without "metric".
constexpr float Foot10 = 0.03048f;

class ModelCompilerGeometryTest : public ModelCompilerFixture
{
protected:
    static cCachedGroup OnlyGroup(const cModelCache& cache)
    {
        // An expectation rather than an assertion, because a function that returns a value cannot
        // use the latter. With no groups an empty one is returned, so callers check the vertex
        // count before indexing.
        EXPECT_EQ(cache.main.groups.size(), 1u);
        return cache.main.groups.empty() ? cCachedGroup() : cache.main.groups[0];
    }
};

// Height is the third number in the text and the second in render space: Render(12, 5, 0) is 12 *
// Foot10, 0, 5 * Foot10.
std::array<float, 3> Render(float x, float y, float z)
{
    // Model axes to render axes for a model of no length.
    return {x * Foot10, z * Foot10, y * Foot10};
}

// Which way a triangle turns, seen along its own normal: positive when the
// stated normal and the winding agree.
float Winding(const CompiledVertex& a, const CompiledVertex& b, const CompiledVertex& c)
{
    std::array<float, 3> u{}, v{};
    for (int i = 0; i < 3; ++i)
    {
        u[i] = b.position[i] - a.position[i];
        v[i] = c.position[i] - a.position[i];
    }
    // The cross product of the two edges from a, then its dot product with a's stated normal. A
    // triangle without area gives zero, which fails a test for a positive result.
    const std::array<float, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return n[0] * a.normal[0] + n[1] * a.normal[1] + n[2] * a.normal[2];
}

TEST_F(ModelCompilerGeometryTest, IndexListsAreReversedAndTrianglesBeyondTheVerticesDropped)
{
    const cModelCache cache = Compile("name T\n<vertexbuffer>\ncoloured\n12.5 0 0 0 2 10 20 30\n# no vertex\n\n"
                                      "0 1 0 0 0 1 0 0 0\n</vertexbuffer>\n<IndexedTriangleList>\n0 1 2\n\n# 2 1 0\n"
                                      "0 1 3\n2 -1 0\n</IndexedTriangleList>\n"
                                      "<vertexbuffer>\n0 0 1 0 0 1\n</vertexbuffer>\n");
    const cCachedGroup group = OnlyGroup(cache);
    EXPECT_EQ(group.header.vertexFormat, 0xD2u);
    ASSERT_EQ(group.vertices.size(), 3u);
    // 12.5 in whole numbers is 12 and 5.
    EXPECT_EQ(group.vertices[0].position, Render(12, 5, 0));
    // The text's normal is 0 0 2: it changes axes like a position and is brought to length 1.
    EXPECT_EQ(group.vertices[0].normal, (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(group.vertices[0].word6, 0xFF0A141Eu);
    // Valid indices are 0 to 2, so "0 1 3" and "2 -1 0" are dropped whole, and the line starting
    // with "#" is not read. What remains, 0 1 2, is stored backwards.
    EXPECT_EQ(group.indices, (std::vector<std::uint16_t>{2, 1, 0}));
    EXPECT_EQ(group.header.primitiveCount, 1);
}

TEST_F(ModelCompilerGeometryTest, FillsMakeTheirTrianglesFacingOutward)
{
    struct Case
    {
        const char* fill;
        int triangles;
    };
    // The face lies at x = -10, so outward is towards negative x. In the third case the first two
    // corners coincide, which leaves triangle (0, 1, 2) without area and only (0, 2, 3) is made.
    // The "=" adds a back to each triangle, 2 * 2 = 4.
    const Case cases[] = {
        {"fill -10 0 0 -10 10 0 -10 10 10 -10 0 10 1 2 3", 2},
        // The same face written the other way round is turned outward.
        {"fill -10 0 0 -10 0 10 -10 10 10 -10 10 0 1 2 3", 2},
        {"fill -10 0 0 -10 0 0 -10 10 10 -10 0 10 1 2 3", 1},
        {"fill -10 0 0 -10 10 0 -10 10 10 -10 0 10 1 2 3 =", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fill);
        StockIndex.Clear();
        const cCachedGroup group = OnlyGroup(Compile(std::string("name T\n") + c.fill + "\n"));
        ASSERT_EQ(group.vertices.size(), 3u * static_cast<std::size_t>(c.triangles));
        EXPECT_EQ(group.header.primitiveCount, c.triangles);
        for (std::size_t i = 0; i < group.vertices.size(); i += 3)
        {
            // The back faces come last, so they are listed first.
            const bool back = c.triangles == 4 && i / 3 < 2;
            EXPECT_FLOAT_EQ(group.vertices[i].normal[0], back ? 1.0f : -1.0f);
            // Holds for back faces too, so they must be wound the other way and not merely given
            // the opposite normal.
            EXPECT_GT(Winding(group.vertices[i], group.vertices[i + 1], group.vertices[i + 2]), 0.0f);
        }
    }
}

TEST_F(ModelCompilerGeometryTest, OneCornerLeftOutLeavesTheOtherTriangle)
{
    // Corners 0 and 1 are equal, so (0, 2, 3) is what remains, in the order written because of the
    // "$".
    const cCachedGroup group = OnlyGroup(Compile("name T\nfill 0 0 0 0 0 0 10 0 10 0 0 10 1 2 3 $\n"));
    ASSERT_EQ(group.vertices.size(), 3u);
    EXPECT_EQ(group.vertices[0].position, Render(0, 0, 0));
    EXPECT_EQ(group.vertices[1].position, Render(10, 0, 10));
    EXPECT_EQ(group.vertices[2].position, Render(0, 0, 10));
}

TEST_F(ModelCompilerGeometryTest, TexturedFillWithoutCoordinatesSpansTheWholeTexture)
{
    // The group is returned by value; binding it to a const reference keeps it alive to the end of
    // the test.
    const cCachedGroup& group =
        OnlyGroup(Compile("name T\nfill 0 0 0 10 0 0 10 0 10 0 0 10 \"brick.bmp\" $\n"));
    EXPECT_EQ(group.text, "brick.bmp");
    ASSERT_EQ(group.vertices.size(), 6u);
    // (0, 2, 3) then (0, 1, 2).
    const std::array<std::pair<float, float>, 6> expected = {{{1, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}};
    // Corners 0 to 3 take (1, 1), (0, 1), (0, 0) and (1, 0). These values are exact in float, so
    // plain equality holds.
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(group.vertices[i].U(), expected[i].first) << i;
        EXPECT_EQ(group.vertices[i].V(), expected[i].second) << i;
    }
}

TEST_F(ModelCompilerGeometryTest, GlassGoesLastWithItsAlpha)
{
    const cModelCache cache = Compile("name T\nfill 0 0 0 10 0 0 10 0 10 0 0 10 10 20 30 *glass $\n"
                                      "fill 0 0 0 10 0 0 10 0 10 0 0 10 10 20 30 $\n"
                                      "fill 0 0 0 10 0 0 10 0 10 0 0 10 10 20 30 *brass $\n");
    ASSERT_EQ(cache.main.groups.size(), 2u);
    // The two opaque fills share a group of 2 * 6 vertices, the later one first: brass at 0, the
    // plain fill at 6. Brass takes the first number, 10, for all three channels. The glass was
    // written first but forms the last group, with alpha 0x40.
    EXPECT_EQ(cache.main.groups[0].vertices.size(), 12u);
    EXPECT_EQ(cache.main.groups[0].vertices[0].word6, 0xFF0A0A0Au);
    EXPECT_EQ(cache.main.groups[0].vertices[6].word6, 0xFF0A141Eu);
    EXPECT_EQ(cache.main.groups[1].vertices[0].word6, 0x400A141Eu);
}

TEST_F(ModelCompilerGeometryTest, LabelsTakeARowEachAndTheirPlaceholderText)
{
    const cModelCache cache = Compile("name T\nfill 0 0 0 10 0 0 10 0 10 0 0 10 9 9 9 <number 1 2 64.2>\n"
                                      "fill 0 0 0 10 0 0 10 0 10 0 0 10 9 9 9 <name 1 2 8.0$>\n"
                                      "fill 0 0 0 10 0 0 10 0 10 0 0 10 1 2 3 $\n");
    ASSERT_EQ(cache.main.groups.size(), 3u);
    // Labels first, newest at the front of the list.
    const cCachedGroup& second = cache.main.groups[0];
    const cCachedGroup& first = cache.main.groups[1];
    EXPECT_EQ(first.header.label, 1);
    // The number after the colon is the label's row: row 0 covers V from 0 to 1/16, row 1 from
    // 1/16 to 2/16. The "$" in the second label replaces the fill's 9.9.9 with 255.2.255.
    EXPECT_EQ(first.text, "<number 1 2 64.2/9.9.9:0>");
    EXPECT_EQ(second.text, "<name 1 2 8.0/255.2.255:1>");
    EXPECT_EQ(cache.main.groups[2].header.label, 0);
    // Rows of a sixteenth; the width is 64 over 16 times 2.
    float lowest = 1.0f, highest = 0.0f, widest = 0.0f;
    for (const CompiledVertex& vertex : first.vertices)
    {
        lowest = std::min(lowest, vertex.V());
        highest = std::max(highest, vertex.V());
        widest = std::max(widest, vertex.U());
    }
    EXPECT_FLOAT_EQ(lowest, 0.0f);
    EXPECT_FLOAT_EQ(highest, 1.0f / 16);
    EXPECT_FLOAT_EQ(widest, 2.0f);
    // "8.0" gives nothing to divide by: no width rather than infinity.
    for (const CompiledVertex& vertex : second.vertices)
    {
        EXPECT_EQ(vertex.U(), 0.0f);
        EXPECT_GE(vertex.V(), 1.0f / 16);
        EXPECT_LE(vertex.V(), 2.0f / 16);
    }
}

TEST_F(ModelCompilerGeometryTest, StripsMakeATriangleForEveryPointAfterTheSecond)
{
    const cModelCache cache = Compile("name T\nstrip 10 20 30\n0 0 0 0 0 1 1 0 0 0 0 1\n"
                                      "<. 0 10 0 0 0 1 # third\n1 10 0 0 0 1\nEndStrip\ntilt 0 0 0 p\n");
    const cCachedGroup group = OnlyGroup(cache);
    // Four points give 4 - 2 = 2 triangles of three vertices each, although the first two points
    // share a line.
    ASSERT_EQ(group.vertices.size(), 6u);
    // (1, 3, 2) and (2, 3, 4) in the order read, the later first.
    const std::vector<std::array<float, 3>> expected = {Render(1, 0, 0),  Render(0, 10, 0), Render(1, 10, 0),
                                                        Render(0, 0, 0), Render(0, 10, 0), Render(1, 0, 0)};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(group.vertices[i].position, expected[i]) << i;
    EXPECT_EQ(group.vertices[0].word6, 0xFF0A141Eu);
    // The "tilt" is read as a placement only if "EndStrip", in mixed case, has closed the strip.
    EXPECT_EQ(cache.main.placements.size(), 1u);
}

// The program draws a fill from its compiled model, the editor's preview
// from the fill as either program's reader reads it: both take its colour
// alike, however its three numbers are parted.
TEST_F(ModelCompilerGeometryTest, ThePreviewsReaderTakesAFillsColourAsTheCompilerDoes)
{
    // Each spelling must give 200, 40, 40, which is C8 28 28 in the compiled colour.
    for (const char* colour : {"200 40 40", "200,40,40", "200.40.40", "200/40/40", "200\t40 40"})
    {
        SCOPED_TRACE(colour);
        const std::string text =
            "name T\nfill -120 0 90 -120 650 90 -120 650 210 -120 0 210 " + std::string(colour) + " =\n";
        const cCachedGroup compiled = OnlyGroup(Compile(text));
        ASSERT_FALSE(compiled.vertices.empty());
        EXPECT_EQ(compiled.vertices[0].word6, 0xFFC82828u);
        for (const ModelDialect dialect : {ModelDialect::Vireon, ModelDialect::Modelsmithy})
        {
            cLibraryEntry entry;
            entry.ReadModelText(text, dialect);
            ASSERT_NE(entry.GetFirstPart(), nullptr);
            // The reader keeps separate bytes, red first and a fourth of 0, where the compiled
            // word has FF at the top.
            EXPECT_EQ(entry.GetFirstPart()->colour, (std::array<std::uint8_t, 4>{200, 40, 40, 0}));
        }
    }
    // The wagon whose first side is written with blanks, the others with
    // commas: the preview draws it as the wagon of commas alone.
    const std::string blanks =
        ReadWholeFile(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                      "modelsmithy_preview-blank-separated-fill-colour-drawn-black.stk");
    std::string commas = blanks;
    // The data file must contain this text: if it were not found, replace would throw
    // std::out_of_range.
    commas.replace(commas.find("200 40 40"), 9, "200,40,40");
    const auto colours = [](const std::string& text)
    {
        cLibraryEntry wagon;
        wagon.ReadModelText(text, ModelDialect::Modelsmithy);
        std::vector<std::array<std::uint8_t, 4>> colours;
        for (const cModelPart* part = wagon.GetFirstPart(); part != nullptr; part = part->next)
            colours.push_back(part->colour);
        // The colours are copied out, as the parts are reached through the entry, which ends with
        // this call.
        return colours;
    };
    // Comparing whole lists also requires both texts to give the same number of parts in the same
    // order.
    EXPECT_EQ(colours(blanks), colours(commas));
}

TEST_F(ModelCompilerGeometryTest, AStripTurnsToTheSkinAtItsFirstTextureCoordinates)
{
    const cModelCache cache = Compile("name T\nskin \"wood\"\nstrip 10 20 30\n0 0 0 0 0 1\n1 0 0 0 0 1\n"
                                      "0 10 0 0 0 1\n1 10 0 0 0 1 @ 0.5 0.25\n0 20 0 0 0 1\nendstrip\n");
    ASSERT_EQ(cache.main.groups.size(), 2u);
    const cCachedGroup& textured = cache.main.groups[0];
    const cCachedGroup& coloured = cache.main.groups[1];
    EXPECT_EQ(textured.text, "wood.bmp");
    // Only the triangle of the first three points is complete before the coordinates appear at the
    // fourth. The fourth and fifth points each complete a textured one, hence six vertices.
    EXPECT_EQ(coloured.vertices.size(), 3u);
    ASSERT_EQ(textured.vertices.size(), 6u);
    // The last point kept the coordinates of the one before it.
    for (const CompiledVertex& vertex : textured.vertices)
    {
        if (vertex.position == Render(1, 10, 0) || vertex.position == Render(0, 20, 0))
        {
            EXPECT_EQ(vertex.U(), 0.5f);
            // V is turned over: the 0.25 in the text is stored as 1 - 0.25.
            EXPECT_EQ(vertex.V(), 0.75f);
        }
    }
}

} // namespace
