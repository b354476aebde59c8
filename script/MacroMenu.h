#pragma once

#include <array>
#include <string>

// The "Macros" popup of the Tools menu lists at most this many entries;
// entry k runs with the command id MacroCommandFirst + k.
inline constexpr int MacroCount = 16;
inline constexpr int MacroCommandFirst = 33321;

// What each entry of the popup runs: "\doc\" and the full name of a document
// script function ("\doc\Macro_Tidy()"), or the path of a macro file. Entries
// past the popup's current count keep older values but have no item.
using MacroPathTable = std::array<std::string, MacroCount>;

// The popup as the document and its script fill it.
class MacroMenu
{
public:
    virtual ~MacroMenu() = default;

    virtual void Clear() = 0;
    // A document macro: its menu text, Windows-1252 as the layout holds it.
    virtual void AppendMacro(int command, const std::string& text) = 0;
    // A macro file: its title, a file-system name.
    virtual void AppendFile(int command, const std::string& title) = 0;
};
