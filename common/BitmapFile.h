#pragma once

#include "platform/core/Bitmap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Windows bitmap files (.bmp): a 14-byte file header starting with "BM", the
// 40-byte information header below, the colour table and the pixel rows.

struct BitmapInfoHeader
{
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0; // negative for rows stored top-down
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};

// The information header with its colour table (header.clrUsed entries of
// 0x00RRGGBB).
struct BitmapInfo
{
    BitmapInfoHeader header;
    std::vector<std::uint32_t> colours;
};

// The picture of a .bmp file at its own depth, with its palette for depths up
// to 8. Uncompressed files only (bit-field files of 16 and 32 bits are taken
// as plain pixels). Nothing when the file is missing or unreadable, is no
// bitmap file, or its header claims more than the file holds; a picture that
// cannot be allocated is also reported ("DIB Error").
std::optional<platform::Bitmap> ReadDibFile(const std::string& path);

// The cab and panel pictures load through this name.
inline std::optional<platform::Bitmap> LoadBitmapFile(const std::string& path)
{
    return ReadDibFile(path);
}

// The header a saved file gets: the bitmap's size and depth, no compression,
// 2^depth colours for depths below 24 (the palette, black beyond it) and an
// image size of (width + 7) / 8 * height * depth bytes, raised to the padded
// rows where that is less (1-bit bitmaps).
BitmapInfo CreateBitmapInfo(const platform::Bitmap& bitmap);

// Writes the file described by `info` with the bitmap's pixels: the padded
// rows, then zero bytes up to the header's image size. The file is replaced
// whole or not at all. False when the header does not describe the bitmap
// or the file cannot be written.
bool WriteDibFile(const std::string& path, const BitmapInfo& info, const platform::Bitmap& bitmap);

bool SaveBitmapFile(const platform::Bitmap& bitmap, const std::string& path);
