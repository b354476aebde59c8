#pragma once

#include "platform/gfx/Image.h"

#include <cstdint>
#include <span>

namespace platform::gfx
{

// Decoders of the picture kinds, each given a whole file. They read the
// picture's size from its header and refuse one wider or higher than
// MaxImageSide or of more than MaxImagePixels before they decode a pixel, and
// so a JPEG of several scans whose coefficients, all kept until its last
// scan, would cost more than the largest picture's in the usual sampling;
// false for that, for a damaged file and for another kind. `image` holds
// nothing of use after false.
bool IsJpeg(std::span<const std::uint8_t> bytes);
bool DecodeJpeg(std::span<const std::uint8_t> bytes, Image& image);
bool IsPng(std::span<const std::uint8_t> bytes);
bool DecodePng(std::span<const std::uint8_t> bytes, Image& image);

// Whether a file is long enough for the pixels its header claims, at the
// least they can be packed into: the decoders make up what a file cut short
// lacks, many millions of pixels from a header alone. A JPEG needs a bit for
// every block of its Huffman-coded data, and its arithmetic-coded data what
// ArithmeticDataGives asks; a PNG a byte of deflated data for 1032 of its
// pixels' bytes, a GIF's first frame a code for 4096 of the screen's pixels.
// JPEG and PNG are read at their first header, as the decoders read them; a
// second header refuses the file. A JPEG's markers are found as its decoder
// finds them, past stray bytes between its segments.
bool TgaHoldsItsPixels(std::span<const std::uint8_t> bytes);
bool JpegHoldsItsPixels(std::span<const std::uint8_t> bytes);
bool PngHoldsItsPixels(std::span<const std::uint8_t> bytes);
bool GifHoldsItsPixels(std::span<const std::uint8_t> bytes);

// The two bytes at `at` as a number, the low one first (TGA, GIF) or last
// (JPEG).
inline unsigned LittleEndianWord(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return bytes[at] | unsigned{bytes[at + 1]} << 8;
}
inline unsigned BigEndianWord(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return unsigned{bytes[at]} << 8 | bytes[at + 1];
}

// The pixels a JPEG scan of `scanBlocks` of the picture's `pictureBlocks`
// 8 x 8 blocks goes over: every one for a scan of all the components.
inline std::uint64_t ScanPixels(std::uint64_t pixels, std::uint64_t scanBlocks, std::uint64_t pictureBlocks)
{
    return pictureBlocks == 0 ? 0 : pixels * scanBlocks / pictureBlocks;
}

// Whether `data` bytes of arithmetic-coded data may give `passed` pixels of
// a picture of `pixels`: the picture's own as they are made, and those its
// scans go over, each scan going over the picture again. A small picture is
// decoded whatever its data.
inline bool ArithmeticDataGives(std::uint64_t pixels, std::uint64_t passed, std::uint64_t data)
{
    return pixels <= SmallPicturePixels || passed <= data * MostPixelsPerFileByte;
}

// Whether a picture of that size may be decoded.
inline bool WithinImageLimits(long long width, long long height)
{
    return width > 0 && height > 0 && width <= MaxImageSide && height <= MaxImageSide &&
           width * height <= MaxImagePixels;
}

} // namespace platform::gfx
