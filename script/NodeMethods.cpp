/*
 * Carries out a script statement on a node: flipping its default slots, or writing its position,
 * heading or wire height. Codes it does not handle are dropped before any argument is evaluated,
 * and a value is written only if evaluating the arguments has not ended the script.
 */
#include "network/Node.h"
#include "script/ObjectMethods.h"

namespace
{

namespace NodeMethod
{
constexpr int SetX = 1;
constexpr int SetY = 2;
constexpr int SetAlpha = 3;
constexpr int SetZ = 5;
constexpr int SetXY = 6;
constexpr int SetWireHeight = 7;
constexpr int SwitchRoute = 9;
} // namespace NodeMethod

} // namespace

// Each setter writes the node's own values only: the node stays in its map
// cell and its links keep their curves until something rebuilds them.
StatementResult RunNodeMethod(int code, const std::string& argument, cScript& script, cNode& node)
{
    using namespace NodeMethod;
    if (code == SwitchRoute)
    {
        node.FlipDefaultSlots();
        return StatementResult::Next;
    }
    if (code != SetX && code != SetY && code != SetAlpha && code != SetZ && code != SetXY &&
        code != SetWireHeight)
        return StatementResult::Next;

    MethodArguments arguments(script, argument, 2);
    const double value = arguments.Float(0);
    // The second argument is evaluated for SetXY alone.
    const double second = code == SetXY ? arguments.Float(1) : 0.0;
    if (arguments.Ended())
        return StatementResult::End;
    const auto single = static_cast<float>(value);
    switch (code)
    {
    case SetX:
        // Both plan coordinates are set together, so the one not being changed is read back and
        // passed in again.
        node.SetPlanPosition(single, node.GetY());
        break;
    case SetY:
        node.SetPlanPosition(node.GetX(), single);
        break;
    case SetXY:
        node.SetPlanPosition(single, static_cast<float>(second));
        break;
    case SetAlpha:
        node.SetHeading(value);
        break;
    case SetZ:
        node.SetZ(single);
        break;
    // The test above leaves only SetWireHeight for this branch; a new code let through there
    // without its own case would set the wire height.
    default:
        node.SetWireHeight(single);
        break;
    }
    return StatementResult::Next;
}
