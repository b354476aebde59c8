/*
 * Runs single geometry tasks through RunGeometryTask on plain memory, with no device, and reads
 * the vertices and indices back. A task carries its input, its output pointers and its result, and
 * the fields change meaning with the kind. For template copies, count is the number of places and
 * secondCount the template's vertices. For wires they are pieces per span and spans. For strips,
 * count is the room for vertices, secondCount the segments and capacity the number of parts. Tests
 * that leave spare room behind the output use it to catch writes past the end.
 */
#include "render/GeometryTask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// Eight floats a vertex. The checks below read words 0 to 2 as position with 1 as height, word 4
// as the upward part of the normal, and 6 and 7 as texture coordinates.
constexpr int VertexBytes = 32;

// A straight curve from the origin to (dx, dy, dz) with evenly spaced
// control points, so that a point at t lies t of the way along.
TaskCurve Straight(float dx, float dy, float dz = 0)
{
    TaskCurve curve;
    for (int i = 0; i < 4; ++i)
    {
        curve.x[i] = dx * i / 3.0f;
        curve.y[i] = dy * i / 3.0f;
        curve.z[i] = dz * i / 3.0f;
    }
    return curve;
}

struct Vertices
{
    // Starts as zeros, so a vertex that no copy reached reads as 0.0 in the checks.
    explicit Vertices(int count) : bytes(std::size_t(count) * VertexBytes, 0) {}
    std::uint8_t* Data() { return bytes.data(); }
    float At(int vertex, int word) const
    {
        // Copied out because the storage is bytes: reading it through a float pointer would break
        // the aliasing rules.
        float value = 0;
        std::memcpy(&value, bytes.data() + vertex * VertexBytes + word * 4, 4);
        return value;
    }
    std::vector<std::uint8_t> bytes;
};

// A template model of one vertex at its origin: each copy lands exactly on
// its curve point.
struct PointTemplate
{
    Vertices vertices{1};
};

} // namespace

TEST(GeometryTaskTest, TemplateCopiesStandAtTheirCurveParameters)
{
    struct Case
    {
        GeometryKind kind;
        int count;
        bool firstAtBothNodes;
        std::vector<double> parameters;
    };
    // Sleepers stand in the middle of their share, (i + 0.5) / 10. Includes stand at both ends
    // too, so a count of 10 gives 11 copies at i / 10. Masts divide by count - 1, so 5 masts stand
    // at i / 4, and those at the nodes drop out when the flags are off.
    const Case cases[] = {
        {GeometryKind::Sleepers, 10, false, {0.05, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.75, 0.85, 0.95}},
        {GeometryKind::LinearInclude, 10, false, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},
        {GeometryKind::OhleMasts, 5, true, {0, 0.25, 0.5, 0.75, 1.0}},
        {GeometryKind::OhleMasts, 5, false, {0.25, 0.5, 0.75}},
        // A link shorter than half a span has one mast position.
        {GeometryKind::OhleMasts, 1, true, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " count " << c.count);
        PointTemplate model;
        // Two more than the count: the 11 include copies still leave one zero vertex for the check
        // after the loop.
        Vertices output(c.count + 2);
        GeometryTask task;
        task.kind = c.kind;
        task.curve = Straight(0, 100);
        task.count = c.count;
        task.secondCount = 1;
        task.capacity = c.count + 2;
        task.templateFormat = 0x112;
        task.templatePrimitiveType = 4;
        task.outputs[0] = output.Data();
        // For template kinds the second output slot is an input, the model to copy from. Only the
        // first slot is written.
        task.outputs[1] = model.vertices.Data();
        task.mastAtStart = task.mastAtEnd = c.firstAtBothNodes;
        RunGeometryTask(task);
        // Vertices are counted in threes and rounded down: 10 copies of a one-vertex model make 3
        // primitives, and a single mast makes 0.
        ASSERT_EQ(task.result.primitiveCount, int(c.parameters.size()) / 3);
        // The copies must be packed: without masts at the nodes the one at 0.25 is in slot 0, with
        // no gap for the one left out.
        for (std::size_t i = 0; i < c.parameters.size(); ++i)
            EXPECT_NEAR(output.At(int(i), 2), 100 * c.parameters[i], 1e-3) << "copy " << i;
        EXPECT_EQ(output.At(int(c.parameters.size()), 2), 0.0f) << "no copy beyond the last";
    }
}

TEST(GeometryTaskTest, CopiesTurnWithTheTrackAndArmsRiseToTheWire)
{
    // A template vertex one metre to the side: on a diagonal track it ends
    // up across the track, not along it.
    Vertices model(1);
    const float side[3] = {1, 0, 0};
    std::memcpy(model.Data(), side, sizeof side);
    Vertices output(4);
    GeometryTask task;
    task.kind = GeometryKind::OhleArms;
    task.curve = Straight(30, 40);
    task.count = 2;
    task.secondCount = 1;
    task.capacity = 4;
    task.templateFormat = 0x112;
    task.templatePrimitiveType = 4;
    task.outputs[0] = output.Data();
    task.outputs[1] = model.Data();
    task.mastAtStart = task.mastAtEnd = true;
    task.startWireHeight = 5;
    task.endWireHeight = 7;
    RunGeometryTask(task);

    // The second arm at t = 1 stands at (30, 40) turned to the track.
    const double acrossX = output.At(1, 0) - 30;
    // The track's direction is (30, 40), so an offset across it has a zero dot product with that,
    // and turning must keep its length of 1. An offset of (0.8, -0.6) or its opposite fits both.
    const double acrossZ = output.At(1, 2) - 40;
    EXPECT_NEAR(acrossX * 30 + acrossZ * 40, 0.0, 1e-3) << "offset is across the track";
    EXPECT_NEAR(acrossX * acrossX + acrossZ * acrossZ, 1.0, 1e-3);
    EXPECT_NEAR(output.At(1, 1), 7.0, 1e-4) << "arm at the end node's wire height";
}

TEST(GeometryTaskTest, TemplateWritingStopsAtTheCapacity)
{
    Vertices model(3);
    Vertices output(8);
    GeometryTask task;
    task.kind = GeometryKind::Sleepers;
    task.curve = Straight(0, 10);
    // Four copies of three vertices need 12 places, while the task is told of 5. The buffer itself
    // holds 8, so an overrun lands in the marked bytes and not outside the allocation.
    task.count = 4;
    task.secondCount = 3;
    task.capacity = 5;
    task.templateFormat = 0x112;
    task.templatePrimitiveType = 4;
    task.outputs[0] = output.Data();
    task.outputs[1] = model.Data();
    std::memset(output.Data() + 5 * VertexBytes, 0x7F, 3 * VertexBytes);
    RunGeometryTask(task);
    EXPECT_TRUE(task.result.overflowed);
    for (int vertex = 5; vertex < 8; ++vertex)
        EXPECT_EQ(output.bytes[vertex * VertexBytes], 0x7F) << "vertex " << vertex << " untouched";
}

TEST(GeometryTaskTest, TemplateIndicesRepeatPerCopyWithinTheirCapacity)
{
    Vertices model(3);
    const std::uint16_t templateIndices[] = {0, 1, 2};
    std::uint16_t indices[7] = {};
    Vertices output(9);
    GeometryTask task;
    task.kind = GeometryKind::Sleepers;
    task.curve = Straight(0, 10);
    task.count = 3;
    task.secondCount = 3;
    task.capacity = 9;
    task.templateFormat = 0x112;
    task.templatePrimitiveType = 4;
    task.outputs[0] = output.Data();
    task.outputs[1] = model.Data();
    task.templateIndices = templateIndices;
    task.templateIndexCount = 3;
    task.outputIndices = indices;
    // Room for two of the three copies' indices. Each copy's indices are moved on by the
    // template's 3 vertices, so the second reads 3, 4, 5, and the 99 behind them must survive. The
    // vertex room of 9 is enough, so the index limit alone cuts the count.
    task.indexCapacity = 6;
    indices[6] = 99;
    RunGeometryTask(task);
    const std::uint16_t expected[] = {0, 1, 2, 3, 4, 5, 99};
    EXPECT_TRUE(std::equal(std::begin(indices), std::end(indices), std::begin(expected)));
    EXPECT_EQ(task.result.indexCount, 6);
    EXPECT_EQ(task.result.primitiveCount, 2);
}

namespace
{

// Wires go to the colour output, unlike the other kinds. The curve is 300 m long, so 6 spans are
// 50 m each. value1 is the sideways stagger, and value3 and value4 are the catenary heights at the
// two nodes.
GeometryTask WireTask(int spans, float startCatenary, float endCatenary, Vertices& output)
{
    GeometryTask task;
    task.kind = GeometryKind::Wires;
    task.curve = Straight(0, 300);
    task.secondCount = spans;
    task.count = 5;
    task.capacity = static_cast<int>(output.bytes.size() / VertexBytes);
    task.value1 = 0.25f;
    task.value3 = startCatenary;
    task.value4 = endCatenary;
    task.startWireHeight = task.endWireHeight = 5;
    task.colourOutput = output.Data();
    return task;
}

} // namespace

TEST(GeometryTaskTest, ContactWireZigZagsOnStraightTrack)
{
    Vertices output(200);
    GeometryTask task = WireTask(6, 0.1f, 0.1f, output);
    RunGeometryTask(task);
    ASSERT_EQ(task.result.primitiveCount, 6) << "contact wire only";
    EXPECT_EQ(task.result.primitiveType, 2);
    // Vertex 2 * i + 1 is the far end of line i. The wire changes sides at each mast and comes
    // back to the centre at the last one, so point 6 is 0 and not -0.25.
    const float expected[] = {0.25f, -0.25f, 0.25f, -0.25f, 0.25f, 0.0f};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(output.At(2 * i + 1, 0), expected[i], 1e-4) << "point " << i + 1;
        EXPECT_NEAR(output.At(2 * i + 1, 1), 5.0f, 1e-4);
    }
}

TEST(GeometryTaskTest, CatenaryHangsOverTheWholeLinkWhenEitherEndHasOne)
{
    struct Case
    {
        float start;
        float end;
        int lines;
    };
    // Per span: the contact wire, five catenary pieces and four droppers.
    const Case cases[] = {{0.1f, 0.1f, 2}, {1.5f, 0.0f, 2 * 10}, {0.0f, 0.2f, 2 * 10}};
    for (const Case& c : cases)
    {
        Vertices output(200);
        GeometryTask task = WireTask(2, c.start, c.end, output);
        RunGeometryTask(task);
        EXPECT_EQ(task.result.primitiveCount, c.lines) << c.start << " / " << c.end;
    }
}

namespace
{

GeometryTask StripTask(GeometryKind kind, int segments, std::vector<StripPart> parts, Vertices& output,
                       std::uint16_t* indices, int indexCapacity)
{
    GeometryTask task;
    task.kind = kind;
    task.curve = Straight(0, 20);
    task.secondCount = segments;
    task.count = static_cast<int>(output.bytes.size() / VertexBytes);
    // Read before the parts are moved into the task on the next line; afterwards the argument's
    // size could no longer be relied on.
    task.capacity = static_cast<int>(parts.size());
    task.parts = std::move(parts);
    task.indexCapacity = indexCapacity;
    task.outputIndices = indices;
    task.outputs[0] = output.Data();
    task.value1 = 4;
    return task;
}

} // namespace

TEST(GeometryTaskTest, StripsJoinEachPartToItsPairOfTheSegmentBefore)
{
    // Two segments have three rows, each with a left and a right vertex for two parts: 3 * 2 * 2 =
    // 12. The indices are 2 segments * 2 parts * 6 = 24.
    Vertices output(12);
    std::uint16_t indices[24] = {};
    GeometryTask task =
        StripTask(GeometryKind::TrackStrips, 2,
                  {{-1, 1, 0, 0, 0, 1, 0}, {-0.8f, -0.7f, 0.2f, 0.2f, 0.25f, 0.5f, 0}}, output, indices, 24);
    RunGeometryTask(task);
    EXPECT_EQ(task.result.indexCount, 24);
    EXPECT_EQ(task.result.primitiveCount, 8);
    // The last row's first part: right vertex 9, four vertices a row.
    const std::uint16_t expected[] = {8, 5, 9, 4, 5, 8};
    EXPECT_TRUE(std::equal(expected, expected + 6, indices + 12));
    // Render x runs against the left offset on a link along +y; the
    // texture's v counts repeats of 4 m.
    EXPECT_NEAR(output.At(8, 0), 1.0f, 1e-5);
    EXPECT_NEAR(output.At(9, 0), -1.0f, 1e-5);
    EXPECT_NEAR(output.At(8, 2), 20.0f, 1e-4);
    EXPECT_NEAR(output.At(10, 1), 0.2f, 1e-5);
    EXPECT_NEAR(output.At(10, 6), 0.25f, 1e-5);
    // 20 m along the link divided by the repeat length of 4 m.
    EXPECT_NEAR(output.At(10, 7), 5.0f, 1e-4);
    EXPECT_NEAR(output.At(8, 4), 1.0f, 1e-5) << "flat strips face up";
}

TEST(GeometryTaskTest, StripsStopAtTheirCapacities)
{
    // Four segments of one part would need 10 vertices and 24 indices. The 8 indices hold one
    // whole segment of 6, and the two left over stay unused because a segment is not split.
    Vertices output(6);
    std::uint16_t indices[8] = {};
    GeometryTask task = StripTask(GeometryKind::TrackStrips, 4, {{-1, 1, 0, 0, 0, 1, 0}}, output, indices, 8);
    RunGeometryTask(task);
    EXPECT_TRUE(task.result.overflowed);
    EXPECT_EQ(task.result.indexCount, 6);
}

TEST(GeometryTaskTest, WaterScrollsDownhill)
{
    for (const float fall : {-2.0f, 2.0f})
    {
        Vertices output(6);
        std::uint16_t indices[6] = {};
        GeometryTask task =
            StripTask(GeometryKind::FlowStrips, 1, {{-1, 1, 0, 0, 0, 1, 0.3f}}, output, indices, 6);
        // Replaces the level curve, so that the end lies 2 m below or above the start. The part's
        // speed of 0.3 keeps its size, and only its sign follows the slope.
        task.curve = Straight(0, 20, fall);
        RunGeometryTask(task);
        EXPECT_TRUE(task.result.scrolls);
        EXPECT_FLOAT_EQ(task.result.scrollV, fall < 0 ? -0.3f : 0.3f);
    }
}

TEST(GeometryTaskTest, SwitchBladesMoveOnlyInTheKeyFramesOfTheirEnd)
{
    const int steps = 8;
    // One buffer for each key frame. Here all four output slots are written, unlike for template
    // kinds.
    std::vector<Vertices> frames(4, Vertices(2 * steps + 6));
    GeometryTask task;
    task.kind = GeometryKind::SwitchBlades;
    task.curve = Straight(0, 40);
    task.count = steps;
    task.capacity = 2 * steps + 6;
    task.value1 = 1.435f;
    task.value2 = 4;
    task.parts = {{0.7f, 0.78f, 0.2f, 0.2f, 0, 1, 0}};
    for (int frame = 0; frame < 4; ++frame)
        task.outputs[frame] = frames[frame].Data();
    task.junctionAtStart = true;
    RunGeometryTask(task);
    EXPECT_EQ(task.result.primitiveType, 5);
    // In a strip each vertex after the second adds a triangle, so 2 * (8 + 1) = 18 vertices are
    // reported as 16 primitives.
    const int vertices = task.result.primitiveCount + 2;
    ASSERT_EQ(vertices, 2 * (steps + 1));

    // Vertex 2 begins the second pair across the blade, near the start where the junction is. Only
    // the start has a junction, so frames 0 and 2 agree there, as do 1 and 3.
    const auto x = [&](int frame, int vertex) { return frames[frame].At(vertex, 0); };
    // At the start the closed frames hold the blade at the rail's place
    // pulled to the gauge line, the switched ones at the throw.
    EXPECT_NE(x(0, 2), x(1, 2));
    EXPECT_EQ(x(1, 2), x(3, 2));
    EXPECT_EQ(x(0, 2), x(2, 2));
    // Past the first quarter every frame is the plain rail.
    for (int frame = 1; frame < 4; ++frame)
        EXPECT_EQ(x(frame, 2 * steps), x(0, 2 * steps));
    // The last pair lies at the link's end.
    EXPECT_NEAR(frames[0].At(2 * steps, 2), 40.0f, 1e-4);
}
