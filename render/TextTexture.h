#pragma once

#include "platform/gfx/Image.h"

#include <initializer_list>
#include <string>
#include <vector>

class xDirectX;

// One band of a label texture, as read from a label text.
struct TextSegment
{
    std::string text;
    int textColour[3] = {0, 0, 0};
    int widthProportion = 0;
    int heightProportion = 0;
    int fontHeight = 0;
    // Shrink the text until it fits its band; otherwise it is drawn at
    // fontHeight and cut at the band's edges.
    bool shrinkToFit = true;
    std::string face;
    int background[3] = {0, 0, 0};
    int row = 0;
};

// Labels drawn as a texture: vehicle names, lever frame plates, name boards.
// The label text holds one or more segments, each ending with '>':
//   {text} word r.g.b width.height fontHeight face/r.g.b.row
// Each segment fills its band of the 1024 x 1024 texture: 64 pixels high in
// row `row` (0..15), 64 x width / height + 2 pixels wide, in the background
// colour, with the text centred in it, shrunk until it fits.
struct TextTexture
{
    static constexpr int Side = 1024;
    static constexpr int RowHeight = 64;
    static constexpr int Rows = Side / RowHeight;

    // "#FF02FF" followed by each segment's text and its six colour values
    // in hex: equal labels share a texture. The key colour 255.2.255 is
    // transparent.
    std::string name;
    platform::gfx::Image image;
};

// Rasterised in memory; nothing goes through a file.
TextTexture RasteriseTextTexture(const std::string& labelText);
TextTexture RasteriseSegments(const std::vector<TextSegment>& segments);

// The texture-cache index of the label's texture, made when the cache does
// not hold it yet; -1 without a device.
int MakeTextTexture(xDirectX& device, const std::string& labelText);
int MakeSegmentTexture(xDirectX& device, const std::vector<TextSegment>& segments);

// Splits a label text into its items: each runs up to and including the
// next '>' (the whole rest for the last), with every '<' and '>' removed.
std::vector<std::string> SplitLabelItems(const std::string& labelText);
// The numbers of a dotted field ("255.2.255"), read as atoi reads them: what
// is missing or not a number is 0.
void ReadDottedNumbers(const std::string& field, std::initializer_list<int*> values);
// The field up to `separator`, taken off the front of `rest` and trimmed.
std::string TakeLabelField(std::string& rest, char separator);
