/*
 * Binds method names in script text to the numeric codes that the rest of the script code switches
 * on. The data is one constant table, searched from top to bottom by both lookups.
 * FindScriptMethod wants the whole name, while FindLeadingScriptMethod takes text that runs on
 * after the name. Both return pointers into the table, which stay valid for the life of the
 * program and are not to be freed.
 */
#include "script/ScriptMethodTable.h"

#include <array>

namespace
{

// A code has meaning only together with its type letter: 1 is GetType for 't' but GetX for 'n'.
// The value functions in ScriptObjectValues.cpp switch on these numbers, so a code changed here
// must change there too. The stated size must match the rows: a surplus row does not compile,
// while a missing one leaves an entry with a null letter and an empty name.
constexpr std::array<ScriptMethodEntry, 129> Methods{{
    {'l', 52, "GetSmoke"},
    {'l', 52, "SetSmoke"},
    {'l', 2, "GetType"},
    {'l', 2, "SetType"},
    {'l', 50, "GetDarkness"},
    {'l', 50, "SetDarkness"},
    {'l', 51, "SetLit"},
    {'l', 51, "GetLit"},
    {'l', 53, "GetAutoCut"},
    {'l', 53, "SetAutoCut"},
    {'l', 6, "GetOHLEType"},
    {'l', 6, "SetOHLEType"},
    {'l', 5, "GetOHLE"},
    {'l', 5, "SetOHLE"},
    {'l', 57, "GetPostSpacing"},
    {'l', 57, "SetPostSpacing"},
    {'l', 7, "GetCutWidth"},
    {'l', 7, "SetCutWidth"},
    {'l', 8, "GetPrimeNode"},
    {'l', 9, "GetOtherNode"},
    {'l', 55, "GetOccupied"},
    {'l', 54, "GetLocked"},
    {'l', 56, "SetLimit"},
    {'l', 56, "GetLimit"},
    {'l', 58, "GetLength"},

    {'t', 1, "GetType"},
    {'t', 1, "SetType"},
    {'t', 5, "GetRoute"},
    {'t', 5, "SetRoute"},
    {'t', 19, "GetDestinationIndicator"},
    {'t', 19, "SetDestinationIndicator"},
    {'t', 37, "GetNote"},
    {'t', 37, "SetNote"},
    {'t', 2, "GetNumber"},
    {'t', 3, "GetControl"},
    {'t', 3, "SetControl"},
    {'t', 17, "GetParam"},
    {'t', 17, "SetParam"},
    {'t', 7, "PlaySound"},
    {'t', 4, "GetSpeed"},
    {'t', 14, "GetMax"},
    {'t', 13, "GetLength"},
    {'t', 33, "GetMetres"},
    {'t', 6, "GetLimit"},
    {'t', 6, "SetLimit"},
    {'t', 10, "SetLimitAt"},
    {'t', 15, "GetDOS"},
    {'t', 15, "SetDOS"},
    {'t', 16, "GetDOSDistance"},
    {'t', 8, "IsFollowed"},
    {'t', 11, "GetTargetDistance"},
    {'t', 12, "GetTargetSpeed"},
    {'t', 20, "SetStartTime"},
    {'t', 20, "GetStartTime"},
    {'t', 9, "SetPans"},
    {'t', 21, "DeleteFollowing"},
    {'t', 22, "Append"},
    {'t', 23, "PassSignalAtDanger"},
    {'t', 24, "Divide"},
    {'t', 25, "Reverse"},
    {'t', 39, "Uncouple"},
    {'t', 26, "GetPropelStock"},
    {'t', 26, "SetPropelStock"},
    {'t', 27, "GetShuntDest"},
    {'t', 27, "SetShuntDest"},
    {'t', 28, "GetLocation"},
    {'t', 29, "GetStockMax"},
    {'t', 38, "SetTrainMax"},
    {'t', 30, "GetStockTE"},
    {'t', 31, "GetStockKW"},
    {'t', 32, "GetStockKG"},
    {'t', 34, "GetX"},
    {'t', 35, "GetY"},
    {'t', 36, "QueryTimetable"},
    {'t', 40, "GetStoppedCount"},
    {'t', 41, "IsStuck"},
    {'t', 42, "StartNow"},

    {'n', 1, "GetX"},
    {'n', 2, "GetY"},
    {'n', 5, "GetZ"},
    {'n', 1, "SetX"},
    {'n', 2, "SetY"},
    {'n', 5, "SetZ"},
    {'n', 7, "GetWireHeight"},
    {'n', 7, "SetWireHeight"},
    {'n', 6, "SetXY"},
    {'n', 3, "GetAlpha"},
    {'n', 9, "SwitchRoute"},
    {'n', 3, "SetAlpha"},
    {'n', 4, "GetConnectedNode"},
    {'n', 8, "GetLink"},

    {'x', 1, "GetX"},
    {'x', 2, "GetY"},
    {'x', 3, "GetType"},
    {'x', 3, "SetType"},
    {'x', 22, "GetID"},
    {'x', 22, "SetID"},
    {'x', 4, "IsOn"},
    {'x', 5, "IsCau"},
    {'x', 6, "IsCau2"},
    {'x', 7, "IsJct"},
    {'x', 8, "IsJct2"},
    {'x', 9, "IsShunt"},
    {'x', 12, "IsClear"},
    {'x', 13, "NextSignal"},
    {'x', 36, "PrevSignal"},
    {'x', 14, "IsLockThrough"},
    {'x', 14, "SetLockThrough"},
    {'x', 15, "IsHold"},
    {'x', 35, "IsHidden"},
    {'x', 17, "GetHold"},
    {'x', 17, "SetHold"},
    {'x', 21, "ResetHoldCount"},
    {'x', 10, "SetLamp"},
    {'x', 33, "SetArm"},
    {'x', 11, "UnsetLamp"},
    {'x', 34, "UnsetArm"},
    {'x', 28, "GetDistance"},
    {'x', 29, "GetRearLink"},
    {'x', 30, "GetAdvanceLink"},
    {'x', 31, "GetRouteLimit"},
    {'x', 32, "GetRouteLabel"},

    {'p', 10, "GetName"},
    {'p', 11, "GetSig"},
    {'p', 12, "Call"},

    {'r', 10, "GetX"},
    {'r', 11, "GetY"},
    {'r', 13, "GetZ"},
    {'r', 12, "Delete"},
}};

} // namespace

std::span<const ScriptMethodEntry> ScriptMethodTable()
{
    // The span refers to the static array itself; nothing is copied.
    return Methods;
}

const ScriptMethodEntry* FindScriptMethod(char typeLetter, std::string_view name)
{
    for (const ScriptMethodEntry& entry : Methods)
    {
        // The letter has to be tested as well, since names recur between kinds: "GetX" stands
        // under 't', 'n', 'x' and 'r' with different codes. The comparison is case-sensitive.
        if (entry.typeLetter == typeLetter && entry.name == name)
            return &entry;
    }
    return nullptr;
}

const ScriptMethodEntry* FindLeadingScriptMethod(char typeLetter, std::string_view text)
{
    // The whole table is scanned, as a longer match may follow a shorter one. For 't' and
    // "SetLimitAt(2", the row SetLimit matches first with 8 characters, then SetLimitAt replaces
    // it with 10. In the same way "IsCau2" wins over "IsCau" for 'x'.
    const ScriptMethodEntry* longest = nullptr;
    for (const ScriptMethodEntry& entry : Methods)
    {
        // The strict comparison keeps the earlier of two rows with the same name. What follows the
        // name in the text is not examined, so checking for a bracket is left to the caller.
        if (entry.typeLetter == typeLetter && text.starts_with(entry.name) &&
            (!longest || entry.name.size() > longest->name.size()))
            longest = &entry;
    }
    return longest;
}
