#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Geometric edits of selected model text. They rewrite the corners of "fill"
// statements and the vertex lines of strips and copy everything else through.
// The text comes with "\r" line breaks; what they rewrite comes back in lower
// case with whole-number coordinates.

// Removes from the front of `source` one token (the run up to a "/", ":" or
// white space), one "/" or ":", then the white space after it, appending what
// it removed to `target` when `copy` is set.
void NextToken(std::string_view& source, std::string& target, bool copy);

// Moves the first `count` characters of `source` to `target` (none when it is
// shorter); a count of -1 moves the first line with the run of line breaks
// after it (nothing without a line break).
void NextLine(std::string_view& source, std::string& target, int count);

struct ShiftSettings
{
    double w = 0.0;
    double l = 0.0;
    double h = 0.0;
    bool leaveOriginal = false;
    bool repeat = false;
    int repeatCount = 0;
};

struct StretchSettings
{
    // Percent.
    std::array<double, 3> factor{};
    std::array<double, 3> origin{};
    std::array<bool, 3> stretch{};
    bool leaveOriginal = false;
};

struct ReflectSettings
{
    std::array<double, 3> centre{};
    std::array<bool, 3> reflect{};
    bool leaveOriginal = false;
};

// The longest text an edit of the selection may make: far beyond any model
// file, and within what the text control and memory hold with ease.
inline constexpr std::size_t MostEditedTextBytes = std::size_t{64} << 20;

// Moves the selection by (w, l, h); with repeat, copies moved by count, count
// - 1, ... 1 times it follow one another. Nothing when the copies would make
// a text longer than MostEditedTextBytes.
std::optional<std::string> ShiftText(std::string_view selected, const ShiftSettings& settings);
// Each ticked axis scaled by its factor about its origin.
std::string StretchText(std::string_view selected, const StretchSettings& settings);
// Each ticked axis mirrored about its centre; fills and strip pairs turned so
// that they still face outwards.
std::string ReflectText(std::string_view selected, const ReflectSettings& settings);

enum class PanelTurn
{
    Left,
    Right,
};

// Fills' corners moved one place round; strips are left as they are.
std::string RotatePanelText(std::string_view selected, PanelTurn turn);
// Fills and strips turned to face the other way: corner order and vertex
// pairs reversed, normals negated.
std::string ReversePanelText(std::string_view selected);

// A fill corner scaled into the preview's world: W and H times 0.03, L times
// 0.03 less half the model's length.
struct OverlayCorner
{
    float w;
    float l;
    float h;
};

// The corners of every fill in the text, for outlining the selection over the
// preview.
std::vector<std::array<OverlayCorner, 4>> SelectedFillCorners(std::string_view text, float modelLength);
