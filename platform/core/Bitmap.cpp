/*
 * Checks picture sizes and allocates zeroed pixels plus, for indexed depths, a palette. The format
 * check and the constructor both build on the row stride, where 0 stands for a refused width or
 * depth.
 */
#include "platform/core/Bitmap.h"

#include <stdexcept>

namespace platform
{

namespace
{

bool IsSupportedDepth(int bitsPerPixel)
{
    switch (bitsPerPixel)
    {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

} // namespace

std::size_t Bitmap::RowStrideFor(std::int64_t width, int bitsPerPixel)
{
    // Widths beyond 2^31 are refused before the multiplication can overflow.
    if (width < 1 || width > INT32_MAX || !IsSupportedDepth(bitsPerPixel))
    {
        return 0;
    }
    const std::uint64_t bits = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitsPerPixel);
    // Rounds up to whole 32-bit units: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 gives 3
    // units, so 12 bytes.
    return static_cast<std::size_t>((bits + 31) / 32 * 4);
}

bool Bitmap::IsValidFormat(std::int64_t width, std::int64_t height, int bitsPerPixel)
{
    const std::size_t stride = RowStrideFor(width, bitsPerPixel);
    if (stride == 0 || height < 1 || stride > MaxPixelBytes)
    {
        return false;
    }
    // Dividing the limit, rather than multiplying stride by height, keeps a huge height from
    // overflowing.
    return static_cast<std::uint64_t>(height) <= MaxPixelBytes / stride;
}

Bitmap::Bitmap(int width, int height, int bitsPerPixel)
    : width_(width), height_(height), bitsPerPixel_(bitsPerPixel), stride_(RowStrideFor(width, bitsPerPixel))
{
    // stride_ is already set but may be 0 here, so this check has to come before the allocation.
    if (!IsValidFormat(width, height, bitsPerPixel))
    {
        throw std::invalid_argument("bitmap size or depth out of range");
    }
    pixels_.assign(stride_ * static_cast<std::size_t>(height), 0);
    if (bitsPerPixel <= 8)
    {
        palette_.assign(std::size_t{1} << bitsPerPixel, 0);
    }
}

} // namespace platform
