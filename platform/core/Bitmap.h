#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform
{

// A plain picture in memory laid out like a device-independent bitmap: rows
// stored bottom-up (row 0 is the bottom line), each padded to a multiple of
// 4 bytes, so the pixel bytes go to and from .bmp files unchanged. Depths of
// 8 bits and less index a palette of 0x00RRGGBB colours (2^depth entries,
// black until set); deeper pixels carry their colour themselves.
class Bitmap
{
public:
    // The largest pixel buffer a bitmap may have; pictures this program
    // handles are far smaller, so anything beyond is a corrupt size.
    static constexpr std::size_t MaxPixelBytes = std::size_t{256} << 20;

    // Whether a bitmap of that size and depth can be made: depth 1, 4, 8,
    // 16, 24 or 32, width and height at least 1 and the padded rows no more
    // than MaxPixelBytes.
    static bool IsValidFormat(std::int64_t width, std::int64_t height, int bitsPerPixel);
    // Bytes of one padded row; 0 when the width or depth is out of range.
    static std::size_t RowStrideFor(std::int64_t width, int bitsPerPixel);

    // Zero-filled pixels. Throws std::invalid_argument unless
    // IsValidFormat(width, height, bitsPerPixel).
    Bitmap(int width, int height, int bitsPerPixel);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    std::size_t RowStride() const { return stride_; }

    // Row y counted from the bottom, 0 <= y < Height().
    std::uint8_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
    const std::uint8_t* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }

    // All rows, RowStride() * Height() bytes.
    std::vector<std::uint8_t>& Pixels() { return pixels_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    // Empty for depths above 8.
    std::vector<std::uint32_t>& Palette() { return palette_; }
    const std::vector<std::uint32_t>& Palette() const { return palette_; }

    bool operator==(const Bitmap& other) const = default;

private:
    int width_;
    int height_;
    int bitsPerPixel_;
    std::size_t stride_;
    std::vector<std::uint8_t> pixels_;
    std::vector<std::uint32_t> palette_;
};

} // namespace platform
