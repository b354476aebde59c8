#pragma once

#include "library/SignalLamp.h"

#include <memory>
#include <numbers>
#include <string>

// A definition chain read from a lamp section; `kind` is the word that
// opened it.
inline std::unique_ptr<cSignalLamp> Lamp(const std::string& section, int kind = cSignalLamp::Lamp)
{
    auto lamp = std::make_unique<cSignalLamp>(kind);
    const char* cursor = section.data();
    lamp->CompileSignalDefinition(cursor, cursor + section.size(), 0.01f, nullptr);
    return lamp;
}

inline constexpr double Degrees = std::numbers::pi / 180.0;
