/*
 * Picks the display colour of a model text line by testing how its trimmed, lower-cased text
 * begins, and turns a colour code into RGB values. The first test that matches wins, so the order
 * of the tests is part of the result. Lines have to be passed from the top of the text down,
 * because ColourOfLine reads and updates the caller's brace flag, the one piece of state carried
 * from line to line.
 */
#include "editor/LineColour.h"

#include "library/ModelText.h"
#include "platform/core/Strings.h"

#include <array>
#include <initializer_list>
#include <string>

namespace
{

// A bare prefix test without a word boundary: "settings" matches "set".
bool StartsWithAny(const std::string& text, std::initializer_list<std::string_view> keywords)
{
    for (std::string_view keyword : keywords)
    {
        if (text.starts_with(keyword))
            return true;
    }
    return false;
}

} // namespace

LineRgb RgbOf(LineColour colour)
{
    // Indexed by the enum's value, so the rows must keep the order of LineColour. A new colour
    // needs a row here and a higher LineColourCount.
    static constexpr std::array<LineRgb, LineColourCount> table = {{
        {0, 0, 0},
        {0, 128, 0},
        {128, 128, 128},
        {128, 0, 0},
        {0, 0, 128},
        {0, 128, 128},
        {128, 0, 128},
        {255, 0, 0},
        {120, 120, 120},
    }};
    return table[static_cast<std::size_t>(colour)];
}

std::optional<LineColour> ColourOfLine(std::string_view line, bool& insideBraces)
{
    // The keywords are tested in this order, so "gaugex" is taken before
    // "gauge" and "name" before anything a name could start with.
    const std::string text = platform::ToLower(TrimmedText(line));
    // Tested before the braces, so a commented-out "// {" leaves the flag as it was.
    if (StartsWithAny(text, {"//", "#"}))
        return insideBraces ? LineColour::Grey : LineColour::Comment;
    if (StartsWithAny(text, {"gaugey", "gaugex", "gaugez", "controlx", "controly", "controlz"}))
        return LineColour::Maroon;
    // Only a brace at the front of the line counts: "rect {" passes this test, turns red further
    // down and leaves the flag alone.
    if (text.starts_with("{"))
    {
        insideBraces = true;
        return LineColour::Grey;
    }
    if (text.starts_with("}"))
    {
        insideBraces = false;
        return LineColour::Grey;
    }
    if (StartsWithAny(text, {"name", "max", "length", "credit", "unit", "number", "power", "brakerate",
                             "skin", "cab", "weight", "wheelbase", "description"}))
        return LineColour::Navy;
    if (StartsWithAny(text, {"include", "bogie", "subunit", "lamp", "pantograph"}))
        return LineColour::Maroon;
    if (StartsWithAny(text, {"set", "clear", "metric", "millimetric", "component"}))
        return LineColour::Teal;
    if (StartsWithAny(text, {"[end]", "state", "gloss", "tree", "loco", "tender"}))
        return LineColour::Purple;
    if (text.starts_with("float"))
        return LineColour::Maroon;
    if (StartsWithAny(text, {"gauge", "linear"}))
        return LineColour::Teal;
    if (text.starts_with("rect"))
        return LineColour::Red;
    if (text.starts_with("<"))
        return LineColour::AngleGrey;
    if (StartsWithAny(text, {"extenddiagonal", "extendwidth", "extendlength"}))
        return LineColour::Red;
    // Reached only by lines that no keyword claimed. A blank line inside braces turns grey here
    // too, which leaves the empty answer to blank lines outside them.
    if (insideBraces)
        return LineColour::Grey;
    if (!text.empty())
        return LineColour::Black;
    return std::nullopt;
}
