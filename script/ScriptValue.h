#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The value of one script variable, read by the variable's type letter.
struct ScriptValue
{
    // "i" (int and bool), and "r": the index of a terrain point.
    std::int32_t integer = 0;
    // "f".
    double real = 0.0;
    // "s": none until the first assignment.
    std::optional<std::string> text;
    // "t", "x", "p", "n", "l": the id under which the object was given to
    // the script, 0 for none.
    std::uint64_t object = 0;
};
