/*
 * Fills vertex and index buffers with the geometry a link needs along its curve: copies of
 * template models, overhead wires, extruded strips and the key frames of a switch rail.
 * RunGeometryTask picks one builder by the task's kind; the builder samples TaskCurve, writes
 * whole vertices through Write and leaves its counts in task.result. Curve points have x and y on
 * the ground and z up, while a vertex holds the height second, so the axes are swapped wherever a
 * vertex is put together. A full vertex buffer sets overflowed and the surplus is dropped. The
 * pending count stands apart: no builder touches it.
 */
#include "render/GeometryTask.h"

#include "common/ProgramLog.h"
#include "common/Bezier.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{

constexpr double Pi = std::numbers::pi;
constexpr std::uint32_t ColourFormat = 0xD2;
constexpr std::uint32_t TexturedFormat = 0x112;
constexpr int VertexBytes = 32;
constexpr std::uint32_t WireColour = 0xFF323232;
constexpr int TriangleList = 4;
constexpr int TriangleStrip = 5;
constexpr int TriangleFan = 6;
constexpr int LineList = 2;

// Relaxed order keeps the count itself exact but publishes nothing else, so a change in it does
// not prove that a task's buffers are ready to read.
std::atomic<int> pendingTasks{0};

struct Vec3
{
    double x = 0;
    double y = 0;
    double z = 0;
};

// The order of the operands sets the sign: swapping them would turn the strip and rail normals
// upside down.
Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A vector of no length has no direction and would divide by zero, so it becomes {0, 1, 0}. As a
// vertex normal that points up; as a curve slope it points along layout y.
Vec3 Unit(const Vec3& v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? Vec3{v.x / length, v.y / length, v.z / length} : Vec3{0, 1, 0};
}

// Eight 32-bit words: position, normal and two words that are either a
// texture pair or two colours.
struct Vertex
{
    float words[6] = {};
    std::uint32_t tail[2] = {};
};
// Read and Write copy the struct as raw bytes, so it may have no padding: 6 floats and 2 words of
// 4 bytes make 32.
static_assert(sizeof(Vertex) == VertexBytes);

void Write(std::uint8_t* buffer, int index, const Vertex& vertex)
{
    // Copying bytes makes no demand on the buffer's alignment. The index is widened before the
    // multiplication, so the offset is not computed in int.
    std::memcpy(buffer + std::size_t(index) * VertexBytes, &vertex, VertexBytes);
}

// Hands back a copy, so the caller can turn and move the vertex while the template stays as it was
// for the next instance.
Vertex Read(const std::uint8_t* buffer, int index)
{
    Vertex vertex;
    std::memcpy(&vertex, buffer + std::size_t(index) * VertexBytes, VertexBytes);
    return vertex;
}

Vertex Textured(const Vec3& position, const Vec3& normal, float u, float v)
{
    Vertex vertex{{float(position.x), float(position.y), float(position.z), float(normal.x), float(normal.y),
                   float(normal.z)},
                  {}};
    // The bits of the float go into the word unchanged. An assignment would convert the value
    // instead, and a u of 0.5 would end up as 0.
    std::memcpy(&vertex.tail[0], &u, sizeof u);
    std::memcpy(&vertex.tail[1], &v, sizeof v);
    return vertex;
}

void Trace(const char* message)
{
    if (LoggingEnabled())
    {
        LogTraceMessage("xObject::DoThreadTask", __LINE__, message);
    }
}

const char* TemplateKindName(GeometryKind kind)
{
    switch (kind)
    {
    case GeometryKind::Sleepers:
        return "GenerateSleepers";
    case GeometryKind::LinearInclude:
        return "GenerateLinearInclude";
    case GeometryKind::OhleMasts:
        return "GenerateOHLE";
    case GeometryKind::OhleArms:
        return "GenerateOHLEARM";
    // RunTemplateTask is the only caller and passes template kinds only, so what is left here is
    // the reversed arms.
    default:
        return "GenerateOHLEARMREV";
    }
}

// Copies of a template model placed along the curve: sleepers, masts, arms
// and linear includes.
void RunTemplateTask(GeometryTask& task)
{
    const bool standing = task.kind == GeometryKind::OhleMasts || task.kind == GeometryKind::OhleArms ||
                          task.kind == GeometryKind::OhleArmsReversed;
    const int n = task.count;
    // Sleepers sit in the middle of their share of the curve: with n = 4 the parameters are 0.125,
    // 0.375, 0.625 and 0.875. Linear includes have no offset and so get n + 1 positions, from 0 to
    // 1 inclusive.
    const double offset = task.kind == GeometryKind::Sleepers ? 0.5 : 0.0;
    int first = 0;
    int last = n;
    int divisor = n;
    if (standing)
    {
        // Masts stand at both ends of every span; a mast at a node is made
        // by one link only.
        divisor = n - 1;
        // With n = 4 there are 3 spans and positions 0 to 3. A mast at both nodes gives t = 0,
        // 1/3, 2/3 and 1; with neither, only positions 1 and 2 remain.
        first = task.mastAtStart ? 0 : 1;
        last = task.mastAtEnd ? n - 1 : n - 2;
        last = std::max(last, first);
    }
    // Serves until the distance between two instances gives a heading of its own. Half a turn is
    // added when the link leaves its start node at end one.
    double heading = 2 * Pi - task.startHeading + (task.leavesStartAtEndOne ? Pi : 0.0);
    double previousX = 0;
    double previousY = 0;

    const bool coloured = task.templateFormat == ColourFormat;
    const bool textured = task.templateFormat == TexturedFormat;
    // The template's vertex format chooses the pair of buffers. With a format that is neither of
    // the two, both pointers stay null: nothing is written, but the instances are still counted.
    std::uint8_t* output = coloured ? task.colourOutput : textured ? task.outputs[0] : nullptr;
    const std::uint8_t* source = coloured ? task.colourTemplate : textured ? task.outputs[1] : nullptr;
    if ((coloured || textured) && !output)
    {
        Trace(coloured ? "Null pColVertices" : "Null pTexVertices");
    }
    const int templateVertices = task.secondCount;
    int written = 0;
    int instances = 0;
    for (int i = first; i + offset <= last; ++i)
    {
        // A single mast position (a link shorter than half a span) stands
        // at the start rather than at a parameter divided by zero.
        const double t = divisor > 0 ? (i + offset) / divisor : 0.0;
        const TaskCurve::Point point = task.curve.At(t);
        // Cant runs linearly from one end to the other. Masts and arms ignore it and stay upright
        // on canted track.
        const double cant = task.startCant * (1 - t) + task.endCant * t;
        const double sinCant = standing ? 0.0 : std::sin(cant);
        const double dx = point.x - previousX;
        const double dy = point.y - previousY;
        // An instance at the start node lies on the curve's origin, where previousX and previousY
        // begin, so it has no step to measure and keeps the heading taken from the link.
        if (dx != 0 && dy != 0)
        {
            // The quarter turn makes the template's z axis run along the curve: a step towards
            // positive layout y gives atan2 = Pi / 2 and so a heading of 0, which leaves the model
            // unturned.
            heading = std::atan2(dy, dx) - Pi / 2;
        }
        previousX = point.x;
        previousY = point.y;
        double lift = 0;
        double u = heading;
        if (task.kind == GeometryKind::OhleArms || task.kind == GeometryKind::OhleArmsReversed)
        {
            // Arms hang at the wire's height, which runs linearly between the ends: from 5 to 6,
            // an arm at t = 0.25 is lifted by 5.25.
            lift = task.startWireHeight + (task.endWireHeight - task.startWireHeight) * t;
        }
        if (task.kind == GeometryKind::OhleArmsReversed)
        {
            u += Pi;
        }
        const bool include = task.kind == GeometryKind::LinearInclude;
        // Only linear includes are shifted. The sideways shift is taken off before the turn, so it
        // follows the curve's direction, and is added back for the cant, which works on the
        // model's own x.
        const double across = include ? task.value1 : 0.0;
        const double up = include ? task.value2 : 0.0;
        const double c = std::cos(u);
        const double s = std::sin(u);
        ++instances;
        for (int q = 0; output && source && q < templateVertices; ++q)
        {
            // Tested before every write, because written runs on from copy to copy and capacity
            // covers the whole buffer.
            if (written >= task.capacity)
            {
                task.result.overflowed = true;
                if (LoggingEnabled())
                {
                    LogTracePoint("xObject::DoThreadTask", __LINE__);
                }
                Trace(TemplateKindName(task.kind));
                break;
            }
            Vertex vertex = Read(source, q);
            const double x = vertex.words[0] - across;
            const double y = vertex.words[1];
            const double z = vertex.words[2];
            const double nx = vertex.words[3];
            const double nz = vertex.words[5];
            // The turn is about the vertical axis, so the normal's height in words[4] needs no
            // change, and the tail passes through untouched whether it holds texture coordinates
            // or colours.
            vertex.words[0] = float(c * x - s * z + point.x);
            // The sine is taken of the cant's sine, as the models are made for.
            vertex.words[1] = float(point.z + y - std::sin(sinCant) * (x + across) + lift + up);
            vertex.words[2] = float(s * x + c * z + point.y);
            vertex.words[3] = float(c * nx - s * nz);
            vertex.words[5] = float(s * nx + c * nz);
            Write(output, written++, vertex);
        }
    }

    task.result.primitiveType = task.templatePrimitiveType;
    const bool triangles = task.templatePrimitiveType == TriangleList ||
                           task.templatePrimitiveType == TriangleStrip ||
                           task.templatePrimitiveType == TriangleFan;
    task.result.primitiveCount = triangles ? instances * templateVertices / 3 : 0;
    const int perInstance = task.templateIndexCount;
    if (perInstance >= 1 && task.templateIndices && task.outputIndices)
    {
        int indices = 0;
        for (int j = 0; j < instances; ++j)
        {
            for (int q = 0; q < perInstance && indices < task.indexCapacity; ++q)
            {
                // Each copy's vertices follow the last copy's, so its indices move up by whole
                // templates: with 24 vertices, index 5 of the third copy becomes 5 + 2 * 24 = 53.
                task.outputIndices[indices++] =
                    static_cast<std::uint16_t>(task.templateIndices[q] + j * templateVertices);
            }
        }
        task.result.indexCount = indices;
        task.result.primitiveCount =
            task.templatePrimitiveType == TriangleList ? indices / 3 : instances * templateVertices / 3;
    }
}

// The normal points straight up, and both tail words take the wire colour, as the layout with two
// colours needs.
Vertex WireVertex(double x, double y, double height)
{
    Vertex vertex{{float(x), float(height), float(y), 0.0f, 1.0f, 0.0f}, {WireColour, WireColour}};
    return vertex;
}

// The contact wire zig-zags across the track between the masts; the
// catenary hangs above it with droppers between the two.
void RunWireTask(GeometryTask& task)
{
    const int spans = task.secondCount;
    const int subSegments = task.count;
    const double stagger = task.value1;
    const double startCatenary = task.value3;
    const double endCatenary = task.value4;
    const double w0 = task.startWireHeight;
    const double w1 = task.endWireHeight;

    // Brings the change of heading into the range from -Pi / 2 to Pi / 2 by half turns, so a
    // change of 3.0 becomes about -0.14. The clamp bounds the number of turns the loops take.
    double bend = std::clamp(task.startHeading - task.endHeading, -1000.0, 1000.0);
    while (bend > Pi / 2)
    {
        bend -= Pi;
    }
    while (bend < -Pi / 2)
    {
        bend += Pi;
    }
    const bool straight = bend >= -0.1 && bend < 0.1;
    const bool left = !straight && bend < 0;

    std::uint8_t* output = task.colourOutput;
    int written = 0;
    // Vertices are counted even when there is no buffer, so the primitive count does not depend on
    // it. Vertices past the capacity are neither written nor counted.
    auto emit = [&](double x, double y, double height)
    {
        if (written >= task.capacity)
        {
            task.result.overflowed = true;
            return;
        }
        if (output)
        {
            Write(output, written, WireVertex(x, y, height));
        }
        ++written;
    };
    const bool catenary = task.value3 > 0.1f || task.value4 > 0.1f;
    const TaskCurve::Point origin = task.curve.At(0);
    Vec3 previous{origin.x, origin.y, origin.z + w0};
    double previousCatenary = startCatenary;
    for (int i = 1; i <= spans; ++i)
    {
        const double t = double(i) / spans;
        const TaskCurve::Point point = task.curve.At(t);
        Vec3 contact{point.x, point.y, point.z + w0 + (w1 - w0) * t};
        // The last contact point gets no stagger, and the first began at the curve's start without
        // one, so the wire meets the link's ends on the curve itself.
        if (i < spans)
        {
            const double a = std::atan2(task.curve.TangentX(t), task.curve.TangentY(t));
            double side = 0;
            if (straight)
            {
                // On straight track the side changes at every inner support, odd ones to +1 and
                // even ones to -1. On a bend all inner supports keep to the one side that the
                // bend's sign selects.
                side = (i % 2 == 1) ? 1.0 : -1.0;
            }
            else
            {
                side = left ? 1.0 : -1.0;
            }
            contact.x += side * stagger * std::cos(a);
            contact.y += side * stagger * std::sin(a);
        }
        emit(previous.x, previous.y, previous.z);
        emit(contact.x, contact.y, contact.z);
        const double currentCatenary = startCatenary + (endCatenary - startCatenary) * t;
        if (catenary)
        {
            // Gives a point at fraction s of the span, on the contact wire or, when raised, on the
            // catenary above it. It reads previous and previousCatenary, so both may move on only
            // after the span is done.
            auto along = [&](double s, bool raised)
            {
                // The factor is 1 at both supports and 0.5 in the middle: with a catenary height
                // of 1.2 at both ends the wire hangs 0.6 above the contact wire at s = 0.5.
                const double sag = raised ? (1 - 2 * s * (1 - s)) *
                                                (previousCatenary + (currentCatenary - previousCatenary) * s)
                                          : 0.0;
                return Vec3{previous.x + (contact.x - previous.x) * s,
                            previous.y + (contact.y - previous.y) * s,
                            previous.z + (contact.z - previous.z) * s + sag};
            };
            for (int j = 0; j < subSegments; ++j)
            {
                const double s0 = double(j) / subSegments;
                const double s1 = double(j + 1) / subSegments;
                const Vec3 from = along(s0, true);
                const Vec3 to = along(s1, true);
                emit(from.x, from.y, from.z);
                emit(to.x, to.y, to.z);
                // A dropper joins the two wires at each inner joint, not at the supports. With 4
                // sub-segments a span thus takes 2 contact, 8 catenary and 6 dropper vertices, 16
                // in all.
                if (j > 0)
                {
                    const Vec3 foot = along(s0, false);
                    emit(foot.x, foot.y, foot.z);
                    emit(from.x, from.y, from.z);
                }
            }
        }
        previous = contact;
        previousCatenary = currentCatenary;
    }
    task.result.primitiveType = LineList;
    task.result.primitiveCount = written / 2;
}

// The track type's cross-section parts extruded along the curve as flat
// strips, two vertices per part at every segment end.
void RunStripTask(GeometryTask& task)
{
    const int segments = task.secondCount;
    const int perSegment = static_cast<int>(task.parts.size());
    std::uint8_t* output = task.outputs[0];
    if (!output)
    {
        Trace("Null pTexVertices");
    }
    int written = 0;
    int indices = 0;
    double v = 0;
    TaskCurve::Point previous = task.curve.At(0);
    // One ring of vertices more than there are segments, so both ends are covered. The test on
    // segments keeps t from being 0 / 0.
    for (int i = 0; i <= segments && segments > 0; ++i)
    {
        const double t = double(i) / segments;
        const TaskCurve::Point point = task.curve.At(t);
        // v grows with the distance covered and not with t, so the texture is not stretched where
        // the curve's samples lie further apart. With value1 = 5, rings 2 apart get v = 0, 0.4 and
        // 0.8.
        v += std::hypot(point.x - previous.x, point.y - previous.y) / task.value1;
        previous = point;
        const Vec3 slope = Unit({task.curve.TangentX(t), task.curve.TangentY(t), 0});
        const double ux = slope.x;
        const double uy = slope.y;
        const Vec3 direction{ux, 0, uy};
        for (const StripPart& part : task.parts)
        {
            // For strips, count is the number of vertices the buffer holds; capacity is not used.
            if (written + 2 > task.count)
            {
                task.result.overflowed = true;
                break;
            }
            // The offset is laid off at right angles to the slope, which has unit length, so
            // part.left is a true distance on the ground.
            const Vec3 left{point.x - uy * part.left, point.z + part.leftHeight, point.y + ux * part.left};
            const Vec3 right{point.x - uy * part.right, point.z + part.rightHeight,
                             point.y + ux * part.right};
            // Before scaling, the height of this normal is part.right - part.left, so it points up
            // when the right offset is the greater.
            const Vec3 normal =
                Unit(Cross({right.x - left.x, right.y - left.y, right.z - left.z}, direction));
            if (output)
            {
                Write(output, written, Textured(left, normal, part.u0, float(v)));
                Write(output, written + 1, Textured(right, normal, part.u1, float(v)));
            }
            written += 2;
            // The first ring has no ring before it to be joined to.
            if (i == 0)
            {
                continue;
            }
            if (indices + 6 > task.indexCapacity || !task.outputIndices)
            {
                task.result.overflowed = task.result.overflowed || indices + 6 > task.indexCapacity;
                continue;
            }
            // r is this part's right vertex and r - p the same part's on the ring before. With 3
            // parts, p = 6 and the second ring's first part has r = 7: the triangles are 6, 1, 7
            // and 0, 1, 6. This holds only while every ring has all its parts, in the same order.
            const int r = written - 1;
            const int p = 2 * perSegment;
            // Wound as the switch-blade strips are, so that both face the
            // camera above the track and survive back-face culling.
            for (const int index : {r - 1, r - p, r, r - p - 1, r - p, r - 1})
            {
                task.outputIndices[indices++] = static_cast<std::uint16_t>(index);
            }
        }
    }
    if (task.kind == GeometryKind::FlowStrips)
    {
        // Water flows downhill.
        const bool downhill = task.curve.z[3] < task.curve.z[0];
        for (const StripPart& part : task.parts)
        {
            task.result.scrolls = true;
            task.result.scrollV = downhill ? -part.speed : part.speed;
        }
    }
    task.result.primitiveType = TriangleList;
    task.result.indexCount = indices;
    task.result.primitiveCount = indices / 3;
}

// One rail in four key frames: both switches closed, the start switched, the
// end switched, both switched.
void RunBladeTask(GeometryTask& task)
{
    // Leaving here keeps the result's defaults, whose primitive type of -1 leaves the object's own
    // in place. The count must be above zero as it divides below.
    if (task.parts.empty() || task.count <= 0)
    {
        return;
    }
    const StripPart& rail = task.parts.front();
    const int n = task.count;
    const double width = task.value1;
    // A thrown blade comes to rest 0.2 short of half the width: at a width of 1.6 that is 0.6 from
    // the centre.
    const double throwAt = width / 2 - 0.2;
    const double step = 1.0 / n;
    int written = 0;
    double v = 0;
    double t = 0;
    TaskCurve::Point current = task.curve.At(0);
    // Blends between two offsets: f = 1 keeps the rail's own offset, f = 0 puts it at the target,
    // and 0.5 halfway between.
    auto shifted = [](double offset, double to, double f) { return to + (offset - to) * f; };
    // Each pass writes the point before t, so the last one goes a step past the end just to have a
    // direction there. With n = 4, t runs from 0.25 to 1.25 and five pairs are written. The half
    // step in the limit absorbs rounding in the sum.
    for (t += step; t < 1 + 1.5 / n; t += step)
    {
        const TaskCurve::Point q = current;
        current = task.curve.At(t);
        const double dx = current.x - q.x;
        const double dy = current.y - q.y;
        const double distance = std::hypot(dx, dy);
        // Two equal samples have no direction; dividing by 1 keeps the offsets finite.
        const double d = distance > 0 ? distance : 1.0;
        double a = rail.left;
        double b = rail.right;
        const double tm = t - step;
        // Only the outer quarters of the link are reshaped: f rises from 0 to 1 over the first,
        // stays at 1, and falls back to 0 over the last. At tm = 0.1 and at tm = 0.9 it is 0.4.
        double f = 1;
        if (tm <= 0.25)
        {
            f = 4 * tm;
        }
        else if (tm >= 0.75)
        {
            f = 4 * (1 - tm);
        }
        auto pull = [&](bool towardsLeft)
        {
            double towards = 0;
            if (!towardsLeft && a > 0)
            {
                towards = width / 2;
            }
            else if (towardsLeft && a < 0)
            {
                towards = -width / 2;
            }
            else
            {
                return;
            }
            // Both edges go to the same target, so the rail narrows to no width at the very end
            // and has its full section a quarter of the way in.
            a = shifted(a, towards, f);
            b = shifted(b, towards, f);
        };
        if (task.junctionAtStart && tm < 0.5)
        {
            pull(task.leftAtStart);
        }
        if (task.junctionAtEnd && tm > 0.5)
        {
            // Seen from the end node the sides are swapped, hence the negation. The two tests on
            // tm exclude each other, so no pair is pulled twice.
            pull(!task.leftAtEnd);
        }
        auto switched = [&](double offset)
        { return offset < 0 ? shifted(offset, -throwAt, f) : shifted(offset, throwAt, f); };
        auto pair = [&](double left, double right, Vertex& first, Vertex& second)
        {
            const Vec3 l{q.x - dy * left / d, q.z + rail.leftHeight, q.y + dx * left / d};
            const Vec3 r{q.x - dy * right / d, q.z + rail.rightHeight, q.y + dx * right / d};
            const Vec3 normal = Unit(Cross({r.x - l.x, r.y - l.y, r.z - l.z}, {dx, 0, dy}));
            first = Textured(l, normal, rail.u0, float(v));
            second = Textured(r, normal, rail.u1, float(v));
        };
        if (written + 2 > task.capacity)
        {
            task.result.overflowed = true;
            break;
        }
        Vertex closed[2];
        Vertex thrown[2];
        pair(a, b, closed[0], closed[1]);
        pair(switched(a), switched(b), thrown[0], thrown[1]);
        // The side is judged by the rail's original offset, as a has been pulled by now. Only a
        // rail beyond the throw position, on the side the junction selects and in the quarter next
        // to it, moves at all.
        const double a0 = rail.left;
        const bool startBlade = tm < 0.25 && task.junctionAtStart &&
                                ((!task.leftAtStart && a0 > throwAt) || (task.leftAtStart && a0 < -throwAt));
        const bool endBlade = tm > 0.75 && task.junctionAtEnd &&
                              ((task.leftAtEnd && a0 > throwAt) || (!task.leftAtEnd && a0 < -throwAt));
        const bool moved[4] = {false, startBlade, endBlade, startBlade || endBlade};
        // All frames take their pair at the same index, moved or not, so that vertices correspond
        // when one frame is blended into another.
        for (int frame = 0; frame < 4; ++frame)
        {
            if (!task.outputs[frame])
            {
                continue;
            }
            const Vertex* source = moved[frame] ? thrown : closed;
            Write(task.outputs[frame], written, source[0]);
            Write(task.outputs[frame], written + 1, source[1]);
        }
        written += 2;
        v += distance / task.value2;
    }
    task.result.primitiveType = TriangleStrip;
    // In a triangle strip each vertex after the second adds a triangle: ten vertices make 8. The
    // lower bound covers a rail with no vertices.
    task.result.primitiveCount = std::max(written - 2, 0);
}

} // namespace

// Each axis is its own cubic over the same t. Callers add the start node's position where they
// need layout coordinates.
TaskCurve::Point TaskCurve::At(double t) const
{
    return {BezierPoint(t, x[0], x[1], x[2], x[3]), BezierPoint(t, y[0], y[1], y[2], y[3]),
            BezierPoint(t, z[0], z[1], z[2], z[3])};
}

double TaskCurve::TangentX(double t) const
{
    return BezierTangent(t, x[0], x[1], x[2], x[3]);
}

double TaskCurve::TangentY(double t) const
{
    return BezierTangent(t, y[0], y[1], y[2], y[3]);
}

int PendingGeometryTasks()
{
    return pendingTasks.load(std::memory_order_relaxed);
}

// Expects a matching negative change for each positive one; nothing here stops the count from
// going below zero.
void CountGeometryTask(int change)
{
    pendingTasks.fetch_add(change, std::memory_order_relaxed);
}

void RunGeometryTask(GeometryTask& task)
{
    switch (task.kind)
    {
    case GeometryKind::Sleepers:
    case GeometryKind::LinearInclude:
    case GeometryKind::OhleMasts:
    case GeometryKind::OhleArms:
    case GeometryKind::OhleArmsReversed:
        RunTemplateTask(task);
        break;
    case GeometryKind::Wires:
        RunWireTask(task);
        break;
    case GeometryKind::TrackStrips:
    case GeometryKind::FlowStrips:
        RunStripTask(task);
        break;
    case GeometryKind::SwitchBlades:
        RunBladeTask(task);
        break;
    // A kind without a builder writes nothing and keeps the result's defaults.
    default:
        break;
    }
}
