#pragma once

#include "platform/gfx/Image.h"

#include <string>

class xDirectX;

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

// The texture-cache index of the label's texture, made when the cache does
// not hold it yet; -1 without a device.
int MakeTextTexture(xDirectX& device, const std::string& labelText);
