#pragma once

#include "trains/VehicleDynamics.h"

// Working the cab controls of the followed train from the keyboard, and
// setting one control directly (scripts, view, joystick).

// Key codes the cab answers: the letters in either case, and two codes of
// their own for the bracket keys.
namespace CabKey
{
constexpr int RaiseBrake = 221;
constexpr int LowerBrake = 219;
} // namespace CabKey

// The code a cab key press gives for a wx key code: the bracket keys give the
// cab's own codes; the cab's letters (A, C, D, E, Q, X, Z in either case) and
// ';' keep theirs (wx gives them as their character); any other key gives 0
// and does not reach the cab.
int CabKeyCode(int wxKeyCode);

// What the cab's stock says of its controls.
struct CabLayout
{
    bool combinedLever = false;
    // Notches of the brake and cut-off controls; a negative count counts as
    // its size and 0 as 100.
    int brakeRange = 100;
    int cutOffRange = 100;
};

struct CabKeyResult
{
    CabControls controls{};
    // The key acknowledges an AWS warning.
    bool acknowledgeAws = false;
};

CabKeyResult PressCabKey(CabControls controls, const CabLayout& layout, int key);

// Sets control n (0..15; others change nothing). The combined lever also sets
// power and brake: above 50 it is power, at or below 50 brake.
CabControls SetCabLever(CabControls controls, int n, int value);
