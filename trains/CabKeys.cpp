/*
 * Turns key presses and direct lever settings into new cab control values. CabKeyCode reduces a wx
 * key to a code the cab answers, and PressCabKey applies such a code to its own copy of the
 * controls, which it returns with the AWS flag. SetCabLever writes one control by number. Power,
 * brake and combined lever are kept in step in opposite directions: a key works the lever out from
 * power and brake, while setting the lever works out those two.
 */
#include "trains/CabKeys.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// With a combined lever the brake moves in 25 steps whatever the stock says.
constexpr int CombinedBrakeStep = 4;

// Integer division gives the percent moved per press: a range of 8 gives 12, so eight presses
// reach 96 and the cap in Raised makes the ninth 100.
int StepOf(int range)
{
    const int notches = std::abs(range);
    return 100 / (notches == 0 ? 100 : notches);
}

std::uint8_t Lowered(int value, int step)
{
    return static_cast<std::uint8_t>(std::max(value - step, 0));
}

std::uint8_t Raised(int value, int step)
{
    return static_cast<std::uint8_t>(std::min(value + step, 100));
}

} // namespace

int CabKeyCode(int wxKeyCode)
{
    switch (wxKeyCode)
    {
    case '[':
        return CabKey::LowerBrake;
    case ']':
        return CabKey::RaiseBrake;
    case ';':
        return ';';
    default:
        break;
    }
    if (wxKeyCode < 0 || wxKeyCode > 255)
        return 0;
    // The other keys are the view's own (camera, run, menus).
    switch (wxKeyCode | 0x20)
    {
    case 'a':
    case 'c':
    case 'd':
    case 'e':
    case 'q':
    case 'x':
    case 'z':
        // Only the test folds case; the key goes back as typed. A raw 219 or 221 folds to no
        // letter and gives 0, so the bracket codes come from the brackets alone.
        return wxKeyCode;
    default:
        return 0;
    }
}

CabKeyResult PressCabKey(CabControls controls, const CabLayout& layout, int key)
{
    std::uint8_t& power = controls[CabControl::Power];
    std::uint8_t& brake = controls[CabControl::Brake];
    std::uint8_t& cutOff = controls[CabControl::CutOff];
    CabKeyResult result;
    switch (key & 0xFF)
    {
    case 'A':
    case 'a':
        power = Lowered(power, 10);
        break;
    case 'D':
    case 'd':
        power = Raised(power, 10);
        // One lever cannot hold power and brake together, so raising power drops the brake, and
        // either brake key drops power.
        if (layout.combinedLever)
            brake = 0;
        break;
    case 'C':
    case 'c':
    case CabKey::LowerBrake:
        brake = Lowered(brake, StepOf(layout.brakeRange));
        if (layout.combinedLever)
            power = 0;
        break;
    case 'Z':
    case 'z':
    case CabKey::RaiseBrake:
        brake = Raised(brake, layout.combinedLever ? CombinedBrakeStep : StepOf(layout.brakeRange));
        if (layout.combinedLever)
            power = 0;
        break;
    case 'E':
    case 'e':
        cutOff = Lowered(cutOff, StepOf(layout.cutOffRange));
        break;
    case 'Q':
    case 'q':
        cutOff = Raised(cutOff, StepOf(layout.cutOffRange));
        break;
    case 'X':
    case 'x':
        result.acknowledgeAws = true;
        break;
    default:
        break;
    }
    // Brake 40 puts the lever at 30, power 40 puts it at 70, and neither leaves it at 50.
    if (layout.combinedLever)
        controls[CabControl::CombinedLever] =
            static_cast<std::uint8_t>(brake > 0 ? 50 - brake / 2 : power / 2 + 50);
    result.controls = controls;
    return result;
}

CabControls SetCabLever(CabControls controls, int n, int value)
{
    if (n < 0 || n >= CabControl::Count)
        return controls;
    const int lever = std::clamp(value, 0, 100);
    controls[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(lever);
    // The reverse of the sum in PressCabKey: lever 70 gives power 40, lever 30 gives brake 40.
    if (n == CabControl::CombinedLever)
    {
        controls[CabControl::Power] = static_cast<std::uint8_t>(lever > 50 ? 2 * lever - 100 : 0);
        controls[CabControl::Brake] = static_cast<std::uint8_t>(lever > 50 ? 0 : (50 - lever) * 2);
    }
    return controls;
}
