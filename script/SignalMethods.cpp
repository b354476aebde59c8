#include "script/ObjectMethods.h"
#include "signalling/Signal.h"

#include <cstdint>

namespace
{

namespace SignalMethod
{
constexpr int SetType = 3;
constexpr int SetLamp = 10;
constexpr int UnsetLamp = 11;
constexpr int SetLockThrough = 14;
constexpr int SetHold = 17;
constexpr int ResetHoldCount = 21;
constexpr int SetID = 22;
constexpr int SetArm = 33;
constexpr int UnsetArm = 34;
} // namespace SignalMethod

// Flash, red, green and blue from the top byte down; values beyond a byte
// spill into the byte above, as scripts have always had them.
std::uint32_t LampValue(int red, int green, int blue, int flash)
{
    const auto bits = [](int value) { return static_cast<std::uint32_t>(value); };
    return bits(flash) << 24 | bits(red) << 16 | bits(green) << 8 | bits(blue);
}

} // namespace

StatementResult RunSignalMethod(int code, const std::string& argument, cScript& script, cSignal& signal)
{
    using namespace SignalMethod;
    MethodArguments arguments(script, argument, 5);
    switch (code)
    {
    case SetType:
    case SetID:
    {
        const std::string text = arguments.Text(0);
        if (arguments.Ended())
            return StatementResult::End;
        if (code == SetType)
            signal.SetTypeByName(text);
        else
            signal.SetName(text);
        break;
    }
    case SetLamp:
    {
        const int part = arguments.Int(0);
        const int red = arguments.Int(1);
        const int green = arguments.Int(2);
        const int blue = arguments.Int(3);
        const int flash = arguments.Int(4);
        if (arguments.Ended())
            return StatementResult::End;
        signal.SetLampOverride(part, LampValue(red, green, blue, flash));
        break;
    }
    case SetArm:
    {
        const int part = arguments.Int(0);
        int angle = arguments.Int(1);
        if (arguments.Ended())
            return StatementResult::End;
        // Stored as 0 to 359; the drawing reads it back as -180 to 180.
        if (angle < 0)
            angle += 360;
        signal.SetLampOverride(part, static_cast<std::uint32_t>(angle));
        break;
    }
    case UnsetLamp:
    case UnsetArm:
    case SetLockThrough:
    case SetHold:
    {
        const int value = arguments.Int(0);
        if (arguments.Ended())
            return StatementResult::End;
        if (code == SetLockThrough)
            signal.SetLockThrough(value);
        else if (code == SetHold)
            signal.SetHold(value);
        else
            signal.ClearLampOverride(value);
        break;
    }
    case ResetHoldCount:
        signal.ResetHoldCount();
        break;
    default:
        // Getters written as statements do nothing.
        break;
    }
    return StatementResult::Next;
}
