#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform::gfx
{

// A picture as textures take it: 0xAARRGGBB pixels, rows from the top.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}

    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    std::uint32_t& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
};

// The largest side a picture file may claim; anything beyond is corrupt data.
inline constexpr int MaxImageSide = 16384;
// The most pixels a picture may have (256 MiB of pixels): a scanned map is
// far smaller, and a header claiming more is not decoded.
inline constexpr long long MaxImagePixels = 64ll << 20;
// Deflate gives at most 258 bytes for a code of one bit and a distance of
// one more.
inline constexpr std::uint64_t MostInflatedPerDeflatedByte = 1032;
// The most pixels a byte of a picture file holds: eight, of one bit each, in
// each byte a byte of deflated PNG data inflates to. A picture claiming more
// for its file is refused before it is decoded, whatever its kind.
inline constexpr std::uint64_t MostPixelsPerFileByte = 8 * MostInflatedPerDeflatedByte;
// A picture of at most this many pixels (4 MiB of them) costs little to
// decode whatever its file holds. Arithmetic coding packs a picture of one
// colour, of any size, into a few bytes: only a larger one is held to
// MostPixelsPerFileByte.
inline constexpr std::uint64_t SmallPicturePixels = 1 << 20;

// JPEG, PNG, TGA or GIF (its first frame), recognised by content. Nothing
// when the file is missing, of another kind, damaged or too large; the size
// is read from the header and checked before anything is decoded.
std::optional<Image> DecodeImageFile(const std::filesystem::path& path);

// Pixels of exactly the key's colour (opaque 0xFFRRGGBB) become transparent
// black.
void ApplyColourKey(Image& image, std::uint32_t key);

enum class MipFilter
{
    Point, // each smaller level takes the top-left pixel of every 2 x 2 block
    Box,   // each smaller level averages the block
};

// The image and its smaller levels down to 1 x 1.
std::vector<Image> BuildMipChain(Image image, MipFilter filter);

} // namespace platform::gfx
