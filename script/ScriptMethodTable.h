#pragma once

#include <span>
#include <string_view>

// One method a script can call on an object variable: the object's
// lower-case type letter, the method's code (numbered per kind of object;
// a getter and the setter of one property share a code) and its name.
struct ScriptMethodEntry
{
    char typeLetter;
    int code;
    std::string_view name;
};

// Every method, kind by kind; within a kind the order is the order a scan
// that stops at the first match relies on.
std::span<const ScriptMethodEntry> ScriptMethodTable();

// The first method of the kind whose name is exactly `name`; null for none.
const ScriptMethodEntry* FindScriptMethod(char typeLetter, std::string_view name);

// The method of the kind with the longest name that `text` begins with, so
// that "SetLimitAt(..." binds SetLimitAt and not SetLimit; null for none.
const ScriptMethodEntry* FindLeadingScriptMethod(char typeLetter, std::string_view text);
