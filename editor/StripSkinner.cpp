/*
 * Works out texture coordinates for the vertex lines of one strip and returns the rewritten lines
 * without touching the text. StripSkinner reads the two span lines under the "strip" line, then
 * goes over the vertices twice. The first pass gathers the extents and the total path lengths; the
 * second measures each vertex against them, adding up the path so far as it goes. SpanValue turns
 * that share into a number between the span's two ends. Both passes must take the same lines in
 * the same order, or the running path would not end at the total.
 */
#include "editor/StripSkinner.h"

#include "library/ModelText.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

enum AxisCode
{
    AlongWidth = 0,
    AlongLength = 1,
    AlongHeight = 2,
    LengthWidthPath = 3,
    LengthHeightPath = 4,
    WidthHeightPath = 5,
};

struct TextureSpan
{
    // Stays -1 when no axis name matches, and SpanValue then answers "0.0".
    int axes = -1;
    double start = 0.0;
    double end = 0.0;
};

// "w:0,1": the axes, then the values at the two ends.
TextureSpan ReadSpan(std::string_view line)
{
    // Skips ".tu" or ".tv"; the line must hold at least these three characters, which StripSkinner
    // has checked.
    const std::string spec = TrimmedText(line.substr(3));
    TextureSpan span;
    // Later, longer names override the letters they start with.
    static constexpr std::pair<std::string_view, int> names[] = {
        {"w", AlongWidth},        {"l", AlongLength},      {"h", AlongHeight},
        {"lh", LengthHeightPath}, {"wh", WidthHeightPath}, {"lw", LengthWidthPath},
        {"hl", LengthHeightPath}, {"hw", WidthHeightPath}, {"wl", LengthWidthPath},
    };
    // There is no early exit, as the last match wins: "lh:0,1" first matches "l" and then "lh".
    // The single letters must stay at the head of the table.
    for (const auto& [name, code] : names)
    {
        if (spec.starts_with(name))
            span.axes = code;
    }
    // A missing colon or comma leaves its end of the span at 0.
    if (const std::size_t colon = spec.find(':'); colon != std::string::npos)
        span.start = platform::ParseDouble(std::string_view(spec).substr(colon + 1));
    if (const std::size_t comma = spec.find(','); comma != std::string::npos)
        span.end = platform::ParseDouble(std::string_view(spec).substr(comma + 1));
    return span;
}

struct Vertex
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// "x/y/z" and whatever follows; nothing for blank and comment lines.
std::optional<Vertex> ReadVertex(std::string_view line)
{
    const std::string trimmed = TrimmedText(line);
    if (trimmed.empty() || trimmed.starts_with("#") || trimmed.starts_with("//"))
        return std::nullopt;
    // Parts that are missing stay 0, so "10/20" reads as 10, 20, 0.
    Vertex vertex;
    const std::string_view text = line;
    vertex.x = platform::ParseDouble(text);
    const std::size_t first = text.find('/');
    if (first != std::string_view::npos)
    {
        vertex.y = platform::ParseDouble(text.substr(first + 1));
        const std::size_t second = text.find('/', first + 1);
        if (second != std::string_view::npos)
            vertex.z = platform::ParseDouble(text.substr(second + 1));
    }
    return vertex;
}

// Path lengths as seen in each plane, the third axis left out: a step from 0/0/0 to 3/100/4 adds 5
// to widthHeight, whatever its y.
struct PathLengths
{
    double heightLength = 0.0; // y-z plane
    double widthHeight = 0.0;  // x-z plane
    double widthLength = 0.0;  // x-y plane

    void Add(const Vertex& from, const Vertex& to)
    {
        heightLength += std::hypot(to.y - from.y, to.z - from.z);
        widthHeight += std::hypot(to.x - from.x, to.z - from.z);
        widthLength += std::hypot(to.x - from.x, to.y - from.y);
    }
};

// The starting values give way to the first vertex added, provided its coordinates lie between
// -9999 and 99999.
struct Extents
{
    Vertex lowest{99999.0, 99999.0, 99999.0};
    Vertex highest{-9999.0, -9999.0, -9999.0};

    void Add(const Vertex& v)
    {
        lowest = {std::min(lowest.x, v.x), std::min(lowest.y, v.y), std::min(lowest.z, v.z)};
        highest = {std::max(highest.x, v.x), std::max(highest.y, v.y), std::max(highest.z, v.z)};
    }
};

// Where a value lies between two others; a span of nothing (every vertex at
// one place) puts it at the start rather than writing an undefined number.
double Fraction(double value, double low, double high)
{
    const double fraction = (value - low) / (high - low);
    return std::isfinite(fraction) ? fraction : 0.0;
}

std::string SpanValue(const TextureSpan& span, const Vertex& v, const Extents& extents,
                      const PathLengths& running, const PathLengths& total,
                      const std::function<void()>& notImplemented)
{
    double fraction = 0.0;
    switch (span.axes)
    {
    case AlongWidth:
        fraction = Fraction(v.x, extents.lowest.x, extents.highest.x);
        break;
    case AlongLength:
        fraction = Fraction(v.y, extents.lowest.y, extents.highest.y);
        break;
    case AlongHeight:
        fraction = Fraction(v.z, extents.lowest.z, extents.highest.z);
        break;
    case WidthHeightPath:
        // The first vertex has no path behind it and gets the start value; the last has covered
        // the total and gets the end value.
        fraction = Fraction(running.widthHeight, 0.0, total.widthHeight);
        break;
    case LengthWidthPath:
    case LengthHeightPath:
        if (notImplemented)
            notImplemented();
        return "0.0";
    default:
        return "0.0";
    }
    // With "w:0,1" and a strip from 0 to 200 wide, a vertex at 50 gets 0.25, written "0.250000". A
    // span may also run downwards: "w:1,0" gives 0.75.
    return platform::Format("%lf", span.start + (span.end - span.start) * fraction);
}

bool EndsStrip(const cModelTextBuffer& text, int line)
{
    return platform::ToLower(text.LineText(line)).find("endstrip") != std::string::npos;
}

} // namespace

// Looser than StripSkinner, which also wants ".tu" and ".tv" in that order and may still return
// nothing. Neither skips an indent before "strip".
bool CanStripSkinner(std::string_view line, std::string_view nextLine)
{
    return platform::ToLower(line).starts_with("strip") && platform::ToLower(nextLine).starts_with(".t");
}

std::vector<LineReplacement> StripSkinner(const cModelTextBuffer& text, int line,
                                          const std::function<void()>& notImplemented)
{
    std::vector<LineReplacement> replacements;
    const std::string tuLine = platform::ToLower(text.LineText(line + 1));
    const std::string tvLine = platform::ToLower(text.LineText(line + 2));
    if (!platform::ToLower(text.LineText(line)).starts_with("strip") || !tuLine.starts_with(".tu") ||
        !tvLine.starts_with(".tv") || line + 2 >= text.LineCount())
        return replacements;
    const TextureSpan u = ReadSpan(tuLine);
    const TextureSpan v = ReadSpan(tvLine);
    if (EndsStrip(text, line + 2))
        return replacements;

    // Stops at the "endstrip" line or, without one, at the end of the text; the line at `stop` is
    // not rewritten.
    int stop = line + 3;
    while (stop < text.LineCount() && !EndsStrip(text, stop))
        ++stop;

    Extents extents;
    PathLengths total;
    std::optional<Vertex> previous;
    for (int n = line + 3; n < stop; ++n)
    {
        const std::optional<Vertex> vertex = ReadVertex(text.LineText(n));
        if (!vertex)
            continue;
        extents.Add(*vertex);
        if (previous)
            total.Add(*previous, *vertex);
        previous = vertex;
    }

    PathLengths running;
    // Otherwise the second pass would begin with a step from the last vertex back to the first.
    previous.reset();
    for (int n = line + 3; n < stop; ++n)
    {
        const std::string lineText = text.LineText(n);
        const std::optional<Vertex> vertex = ReadVertex(lineText);
        if (!vertex)
            continue;
        if (previous)
            running.Add(*previous, *vertex);
        previous = vertex;
        std::string kept = platform::ToLower(lineText);
        // Cuts off the coordinates of an earlier run; the trim below then removes the tab before
        // them, so repeated runs do not lengthen the line.
        if (const std::size_t at = kept.find('@'); at != std::string::npos && at > 0)
            kept.erase(at);
        while (!kept.empty() && static_cast<unsigned char>(kept.back()) <= 32)
            kept.pop_back();
        const std::string uText = SpanValue(u, *vertex, extents, running, total, notImplemented);
        const std::string vText = SpanValue(v, *vertex, extents, running, total, notImplemented);
        // One line replaces one line, so the numbers in the other replacements stay right while
        // they are applied.
        replacements.push_back({n, kept + "\t@" + uText + "," + vText});
    }
    return replacements;
}
