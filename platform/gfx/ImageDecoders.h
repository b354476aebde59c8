#pragma once

#include "platform/gfx/Image.h"

#include <cstdint>
#include <span>

namespace platform::gfx
{

// Decoders of the picture kinds, each given a whole file. They read the
// picture's size from its header and refuse one wider or higher than
// MaxImageSide or of more than MaxImagePixels before they decode a pixel;
// false for that, for a damaged file and for another kind. `image` holds
// nothing of use after false.
bool IsJpeg(std::span<const std::uint8_t> bytes);
bool DecodeJpeg(std::span<const std::uint8_t> bytes, Image& image);
bool IsPng(std::span<const std::uint8_t> bytes);
bool DecodePng(std::span<const std::uint8_t> bytes, Image& image);

// Whether a TGA file is long enough for the pixels its header claims, at the
// least they can be packed into: the decoder makes up what a file cut short
// lacks, many millions of pixels from a header alone.
bool TgaHoldsItsPixels(std::span<const std::uint8_t> bytes);

// Whether a picture of that size may be decoded.
inline bool WithinImageLimits(long long width, long long height)
{
    return width > 0 && height > 0 && width <= MaxImageSide && height <= MaxImageSide &&
           width * height <= MaxImagePixels;
}

} // namespace platform::gfx
