/*
 * Turns label texts into textures, one band per segment, and shares them through the device's
 * texture cache. A label text is split into items, each item is parsed into a segment, and the
 * segments are drawn in list order, so a later one covers an earlier one in the same row. The
 * cache is asked by name before anything is drawn. Callers with their own item layout can build
 * the segments themselves and join at MakeSegmentTexture.
 */
#include "render/TextTexture.h"

#include "platform/core/Strings.h"
#include "platform/gfx/Font.h"
#include "render/Device.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr std::uint32_t KeyColour = 0xFF02FF;

// Empty parts are kept, so positions hold: "255..7" gives "255", "" and "7", and an empty text
// gives one empty part.
std::vector<std::string> SplitOn(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The next field up to `separator`, taken off the front of `rest`.
std::string TakeField(std::string& rest, char separator)
{
    const std::size_t end = rest.find(separator);
    std::string field = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    return field;
}

// Takes one item with its angle brackets already gone. Without a '}', everything after the first
// character becomes the text and the numbers stay 0, so DrawSegment skips the segment for its zero
// height ratio.
TextSegment ParseSegment(const std::string& segment)
{
    TextSegment parsed;
    const std::size_t close = segment.find('}');
    parsed.text = segment.size() > 1
                      ? segment.substr(1, close == std::string::npos ? std::string::npos : close - 1)
                      : std::string();
    std::string rest = close == std::string::npos ? std::string() : Trimmed(segment.substr(close + 1));
    // Done after the text is cut out, so a colon in the text survives. "1.2.3:4" then reads as
    // four numbers, the background and the row.
    std::replace(rest.begin(), rest.end(), ':', '.');
    TakeField(rest, ' ');
    ReadDottedNumbers(TakeField(rest, ' '), {&parsed.textColour[0], &parsed.textColour[1], &parsed.textColour[2]});
    ReadDottedNumbers(TakeField(rest, ' '), {&parsed.widthProportion, &parsed.heightProportion});
    parsed.fontHeight = std::atoi(TakeField(rest, ' ').c_str());
    parsed.face = TakeField(rest, '/');
    ReadDottedNumbers(rest, {&parsed.background[0], &parsed.background[1], &parsed.background[2], &parsed.row});
    // The row comes from data: a row outside the texture would write past it.
    parsed.row = std::clamp(parsed.row, 0, TextTexture::Rows - 1);
    return parsed;
}

// Keeps the low eight bits of each value: {255, 2, 255} gives 0xFF02FF, and 300 counts as 44.
std::uint32_t Rgb(const int (&colour)[3])
{
    const auto channel = [](int value) { return static_cast<std::uint32_t>(value) & 0xFF; };
    return channel(colour[0]) << 16 | channel(colour[1]) << 8 | channel(colour[2]);
}

std::uint32_t Blend(std::uint32_t over, std::uint32_t under, std::uint32_t alpha)
{
    std::uint32_t result = 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const std::uint32_t a = (over >> shift) & 0xFF;
        const std::uint32_t b = (under >> shift) & 0xFF;
        // Adding 127 rounds to the nearest step: 200 over 100 at alpha 64 gives (12800 + 19100 +
        // 127) / 255 = 125. Alpha 0 leaves `under` and 255 gives `over`.
        result |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

// The row must lie within 0 to Rows - 1, since it is not checked here; ParseSegment clamps it to
// that range.
void DrawSegment(const TextSegment& segment, platform::gfx::Image& image)
{
    if (segment.heightProportion == 0)
        return;
    // A ratio of 4.1 gives 64 x 4 / 1 + 2 = 258 pixels; wide ratios stop at the texture's side.
    const int bandWidth = std::min(
        TextTexture::Side, TextTexture::RowHeight * segment.widthProportion / segment.heightProportion + 2);
    if (bandWidth <= 0)
        return;
    const int top = TextTexture::RowHeight * segment.row;
    const std::uint32_t background = Rgb(segment.background);
    const std::uint32_t ink = Rgb(segment.textColour);
    // Edges smoothed into the key colour would show as a fringe of it.
    const bool keyed = background == KeyColour;

    for (int y = top; y < top + TextTexture::RowHeight; ++y)
    {
        for (int x = 0; x < bandWidth; ++x)
            image.At(x, y) = 0xFF000000 | background;
    }
    if (segment.text.empty() || segment.fontHeight <= 0)
        return;

    double scale = 1.0;
    for (;;)
    {
        // Each try scales the original height, so the truncation does not add up: 50 goes to 45,
        // 40, 36. At one pixel the text is drawn however wide it is, which ends the loop.
        const int pixelHeight = std::max(1, static_cast<int>(segment.fontHeight * scale));
        platform::gfx::Font font(segment.face, pixelHeight, false);
        const platform::gfx::TextRect measured = font.Measure(segment.text, 0, 0);
        if (segment.shrinkToFit && measured.right > bandWidth && pixelHeight > 1)
        {
            scale *= 0.9;
            continue;
        }
        // Limiting both sizes keeps `left` from going negative and `textTop` from rising above the
        // row, so text that is too large is cut instead of spilling into the next band.
        const int width = std::min(measured.Width(), bandWidth);
        const int height = std::min(measured.Height(), TextTexture::RowHeight);
        const int left = (bandWidth - width) / 2;
        const int textTop = top + (TextTexture::RowHeight - height) / 2;
        const platform::gfx::Image text =
            font.Rasterise(segment.text, {0, 0, width, height}, 0xFF000000 | ink, true, false);
        for (int y = 0; y < text.height; ++y)
        {
            for (int x = 0; x < text.width; ++x)
            {
                const std::uint32_t alpha = text.At(x, y) >> 24;
                std::uint32_t& pixel = image.At(left + x, textTop + y);
                // On the key colour a pixel becomes full ink or is left alone, with the cut at
                // about half coverage.
                if (keyed)
                    pixel = alpha >= 128 ? 0xFF000000 | ink : pixel;
                else
                    pixel = Blend(ink, pixel, alpha);
            }
        }
        return;
    }
}

std::vector<TextSegment> ParseSegments(const std::string& labelText)
{
    std::vector<TextSegment> segments;
    for (const std::string& item : SplitLabelItems(labelText))
        segments.push_back(ParseSegment(item));
    return segments;
}

std::string NameOf(const std::vector<TextSegment>& segments)
{
    // The '#' and six digits are what the cache's ColourKeyFor reads, so this prefix makes
    // 255.2.255 the key colour of the label.
    std::string name = "#FF02FF";
    for (const TextSegment& segment : segments)
    {
        // The masks match those in Rgb, so values that draw the same colour also give the same
        // name.
        name += platform::Format("%s%02x%02x%02x%02x%02x%02x", segment.text.c_str(),
                                 segment.textColour[0] & 0xFF, segment.textColour[1] & 0xFF,
                                 segment.textColour[2] & 0xFF, segment.background[0] & 0xFF,
                                 segment.background[1] & 0xFF, segment.background[2] & 0xFF);
    }
    return name;
}

} // namespace

void ReadDottedNumbers(const std::string& field, std::initializer_list<int*> values)
{
    const std::vector<std::string> parts = SplitOn(field, '.');
    std::size_t i = 0;
    for (int* value : values)
    {
        *value = i < parts.size() ? std::atoi(parts[i].c_str()) : 0;
        ++i;
    }
}

std::vector<std::string> SplitLabelItems(const std::string& labelText)
{
    std::vector<std::string> items;
    std::string rest = labelText;
    // Each pass takes at least one character off `rest`, so the loop ends. Blanks after the last
    // '>' still form an item, whose zero height ratio keeps it from being drawn.
    while (!rest.empty())
    {
        const std::size_t end = rest.find('>');
        std::string item = rest.substr(0, end == std::string::npos ? std::string::npos : end + 1);
        item.erase(std::remove_if(item.begin(), item.end(), [](char c) { return c == '<' || c == '>'; }),
                   item.end());
        items.push_back(std::move(item));
        rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    }
    return items;
}

std::string TakeLabelField(std::string& rest, char separator)
{
    // Trimming before the cut stops a run of blanks from yielding empty fields, as a bare
    // TakeField would.
    rest = Trimmed(rest);
    std::string field = Trimmed(TakeField(rest, separator));
    rest = Trimmed(rest);
    return field;
}

TextTexture RasteriseTextTexture(const std::string& labelText)
{
    return RasteriseSegments(ParseSegments(labelText));
}

TextTexture RasteriseSegments(const std::vector<TextSegment>& segments)
{
    TextTexture texture{NameOf(segments),
                        platform::gfx::Image(TextTexture::Side, TextTexture::Side, 0xFF000000)};
    for (const TextSegment& segment : segments)
        DrawSegment(segment, texture.image);
    return texture;
}

int MakeTextTexture(xDirectX& device, const std::string& labelText)
{
    return MakeSegmentTexture(device, ParseSegments(labelText));
}

int MakeSegmentTexture(xDirectX& device, const std::vector<TextSegment>& segments)
{
    xTextureCache& cache = device.GetTextureCache();
    const int known = cache.Find(NameOf(segments));
    if (known >= 0)
    {
        // Find does not count a use, so the hit is counted here; LoadImage counts its own.
        cache.AddRef(known);
        return known;
    }
    TextTexture texture = RasteriseSegments(segments);
    return cache.LoadImage(std::move(texture.image), texture.name);
}
