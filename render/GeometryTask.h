#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class xObject;

// What a task computes along its link's curve.
enum class GeometryKind : std::int32_t
{
    Sleepers = 0,
    LinearInclude = 1,
    OhleMasts = 2,
    OhleArms = 3,
    SwitchBlades = 4,
    OhleArmsReversed = 5,
    Wires = 6,
    TrackStrips = 8,
    FlowStrips = 9,
};

// A link's cubic curve in the link's own frame: layout x, y on the ground and
// z up, with the start node at the origin.
struct TaskCurve
{
    float x[4] = {};
    float y[4] = {};
    float z[4] = {};

    struct Point
    {
        double x = 0;
        double y = 0;
        double z = 0;
    };
    Point At(double t) const;
    // Slopes as BezierTangent gives them (not divided by the step).
    double TangentX(double t) const;
    double TangentY(double t) const;
};

// One extruded cross-section part of a strip task: offsets across the track
// (left and right edge), their heights, the texture's u at either edge and,
// for flowing water, the speed its texture scrolls at.
struct StripPart
{
    float left = 0;
    float right = 0;
    float leftHeight = 0;
    float rightHeight = 0;
    float u0 = 0;
    float u1 = 1;
    float speed = 0;
};

// What the worker found that the UI thread applies to the object when it
// takes the task over: the worker itself never writes to a render object.
struct TaskResult
{
    int primitiveType = -1; // -1: leave the object's as it is
    int primitiveCount = 0;
    int indexCount = -1; // -1: leave the object's as it is
    bool scrolls = false;
    double scrollV = 0;
    bool overflowed = false;
};

// The description of one slow piece of link geometry. The builder fills it
// on the UI thread, copying everything the worker needs from the link, its
// nodes and the library, and locks the buffers it names; the worker writes
// the vertices and indices; the UI thread unlocks the buffers at hand-over.
struct GeometryTask
{
    GeometryKind kind = GeometryKind::Sleepers;
    int count = 0;
    int secondCount = 0;
    int capacity = 0;
    int indexCapacity = 0;
    // 0x112 vertices: own (A) and template (B); switch blades: the four
    // key-frame buffers A to D.
    std::uint8_t* outputs[4] = {};
    // 0xD2 vertices: own (E) and template (F).
    std::uint8_t* colourOutput = nullptr;
    const std::uint8_t* colourTemplate = nullptr;
    const std::uint16_t* templateIndices = nullptr;
    std::uint16_t* outputIndices = nullptr;
    float value1 = 0;
    float value2 = 0;
    float value3 = 0;
    float value4 = 0;
    int templateIndexCount = 0;
    // Junction at the end and at the start of the link.
    bool flag1 = false;
    bool flag2 = false;
    // Unlocked at hand-over; never touched by the worker.
    xObject* templateObject = nullptr;

    // Copied from the link and its nodes when the task is made.
    TaskCurve curve;
    double startHeading = 0;
    double endHeading = 0;
    bool leavesStartAtEndOne = false;
    float startCant = 0;
    float endCant = 0; // already negated, as the end node sees the link the other way
    float startWireHeight = 0;
    float endWireHeight = 0;
    // Masts: whether this link is the one that stands the mast at a node.
    bool mastAtStart = false;
    bool mastAtEnd = false;
    // Switch blades: junction and diverging-left flags at start and end.
    bool junctionAtStart = false;
    bool junctionAtEnd = false;
    bool leftAtStart = false;
    bool leftAtEnd = false;
    // Of the template object.
    std::uint32_t templateFormat = 0;
    int templatePrimitiveType = 0;
    // Strips and blades: the parts to extrude, in list order.
    std::vector<StripPart> parts;

    TaskResult result;
};

// Counted while a task is attached to a render object anywhere in the
// process; changed on the UI thread only.
int PendingGeometryTasks();
void CountGeometryTask(int change);

// Runs the task on the worker thread: writes the locked buffers and the
// result, never beyond a capacity.
void RunGeometryTask(GeometryTask& task);
