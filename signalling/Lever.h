#pragma once

#include <cstdint>
#include <string>

class cNode;
class cSignal;

// One lever of a lever frame: what it works, its locking and its position.
// A lever may work a signal (or crossing barrier) and points at once; one
// bound to neither is a spare.
struct cLever
{
    // How a lever record names what the lever works.
    static constexpr std::uint8_t WorksSignal = 's';
    static constexpr std::uint8_t WorksPoints = 'p';
    static constexpr std::uint8_t WorksNothing = ' ';

    cSignal* signal = nullptr;
    cNode* points = nullptr;
    std::string name;
    // Must hold for the lever to leave normal ("Norm>Rev") and to leave
    // reverse ("Rev>Norm").
    std::string lockingNormalToReverse;
    std::string lockingReverseToNormal;
    // Indicator words the lever's reversal shows: "jct", "jc2", "shnt", each
    // possibly written with a leading "!".
    std::string flags;
    // 0 normal, 1 reversed.
    std::int32_t state = 0;
    // Where the handle was last drawn; used for clicks and tips.
    std::int32_t screenX = -1;
    std::int32_t screenY = -1;
    // 100 when pulled, counted down to 0 as the lever moves.
    float travel = 0.0f;
    // The renderer's number plate; -1 until built.
    std::int32_t labelObject = -1;

    // What the lever's record named when the lever found nothing there to
    // work on loading: written back as it was read, so that a layout whose
    // signal or points could not be found keeps the binding.
    std::uint8_t unfoundKind = WorksNothing;
    float unfoundX = 0.0f;
    float unfoundY = 0.0f;

    bool WorksSomething() const { return signal != nullptr || points != nullptr; }
    // Working something, or a facing point lock ("FPL..." in capitals).
    bool IsInUse() const { return WorksSomething() || name.rfind("FPL", 0) == 0; }
    bool IsMoving() const { return travel > 1.0f; }
};
