#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The colours of the model text view. Each line takes one colour from its
// leading keyword; lines between "{" and "}" are grey unless a keyword
// colours them.
enum class LineColour : std::uint8_t
{
    Black,
    Comment,
    Grey,
    Maroon,
    Navy,
    Teal,
    Purple,
    Red,
    AngleGrey,
};

inline constexpr int LineColourCount = 9;

struct LineRgb
{
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    bool operator==(const LineRgb&) const = default;
};

LineRgb RgbOf(LineColour colour);

// The colour of one line (its line break may be included) and whether the
// lines after it lie inside braces, given whether it lies inside them. A
// line of blanks alone has no colour of its own: it keeps the one it has.
std::optional<LineColour> ColourOfLine(std::string_view line, bool& insideBraces);
