#pragma once

#include "app/ScriptOutput.h"
#include "script/Script.h"

#include <memory>
#include <string>

// The script output a test's scripts write, from an empty start.
class ScriptOutputCapture
{
public:
    ScriptOutputCapture() { ClearScriptOutput(); }
    ~ScriptOutputCapture() { ClearScriptOutput(); }
    ScriptOutputCapture(const ScriptOutputCapture&) = delete;
    ScriptOutputCapture& operator=(const ScriptOutputCapture&) = delete;

    std::string Text() const { return ProgramScriptOutput().Text(); }
};

// Compiled token text with the token frame shown as "{", "}" and "|", so that
// tests can spell what they expect.
inline std::string Readable(std::string text)
{
    for (char& c : text)
    {
        if (c == '\x01')
            c = '{';
        else if (c == '\x02')
            c = '}';
        else if (c == '\x03')
            c = '|';
    }
    return text;
}

// A script with one variable of every kind, from index 5 on after the
// built-in ones: a 5, f 6, s 7, tr 8, nd 9, sg 10, lk 11, pn 12, pt 13.
inline std::unique_ptr<cScript> ScriptWithVariables()
{
    auto script = std::make_unique<cScript>("test");
    script->Load(
        "Init()\n{\nint a;\nfloat f;\nstring s;\ntrain tr;\nnode nd;\nsignal sg;\nlink lk;\npanel pn;\n"
        "TerrainPoint pt;\n}");
    return script;
}
