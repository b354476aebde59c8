/*
 * Carries out a script statement that calls a setter on a track link. The method code picks how
 * the single argument is read, as text, a decimal number or an integer, and then which setter
 * receives it. The link is written only after the argument has been worked out and the script is
 * found not to have ended.
 */
#include "library/TrackList.h"
#include "network/Link.h"
#include "script/ObjectMethods.h"

#include <cstdint>

namespace
{

namespace LinkMethod
{
constexpr int SetType = 2;
constexpr int SetOHLE = 5;
constexpr int SetOHLEType = 6;
constexpr int SetCutWidth = 7;
constexpr int SetDarkness = 50;
constexpr int SetLit = 51;
constexpr int SetSmoke = 52;
constexpr int SetAutoCut = 53;
constexpr int SetLimit = 56;
constexpr int SetPostSpacing = 57;
} // namespace LinkMethod

} // namespace

StatementResult RunLinkMethod(int code, const std::string& argument, cScript& script, cLink& link)
{
    using namespace LinkMethod;
    MethodArguments arguments(script, argument, 1);
    switch (code)
    {
    case SetType:
    case SetOHLEType:
    {
        const std::string name = arguments.Text(0);
        if (arguments.Ended())
            return StatementResult::End;
        // The track type is set by the id its name has in the library list, while SetOhleType
        // takes the name itself.
        if (code == SetType)
            link.SetType(TrackTypeList.GetIdByName(name));
        else
            link.SetOhleType(name);
        break;
    }
    case SetCutWidth:
    case SetLimit:
    {
        const auto value = static_cast<float>(arguments.Float(0));
        if (arguments.Ended())
            return StatementResult::End;
        if (code == SetCutWidth)
            link.SetCutWidth(value);
        else
            link.SetLimit(value);
        break;
    }
    case SetOHLE:
    case SetDarkness:
    case SetLit:
    case SetSmoke:
    case SetAutoCut:
    case SetPostSpacing:
    {
        const int value = arguments.Int(0);
        if (arguments.Ended())
            return StatementResult::End;
        // The cast keeps the low eight bits, so 300 becomes 44 and -1 becomes 255. SetOHLE tests
        // the whole integer instead, so 256 still passes true, and SetSmoke and SetPostSpacing
        // also work from the unreduced value.
        const auto byte = static_cast<std::uint8_t>(value);
        if (code == SetOHLE)
            link.SetOHLE(value != 0);
        else if (code == SetDarkness)
            link.SetDarkness(byte);
        else if (code == SetLit)
            link.SetLit(byte);
        else if (code == SetSmoke)
            link.SetSmoke(value);
        else if (code == SetAutoCut)
            link.SetAutoCut(byte);
        else
            link.SetPostSpacing(static_cast<float>(value));
        break;
    }
    default:
        // Getters written as statements do nothing.
        break;
    }
    return StatementResult::Next;
}
