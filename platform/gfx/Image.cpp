/*
 * Turns picture files into 0xAARRGGBB pixels and makes their smaller mip levels. DecodeImageFile
 * loads the whole file, tells its kind from the content and lets a decoder run only once the file
 * proves long enough for the pixels it claims. A colour key has to be applied before the mip chain
 * is built, because it matches exact values and box averaging blends the key into its neighbours.
 */
#include "platform/gfx/Image.h"

#include "platform/gfx/ImageDecoders.h"

// JPEG and PNG go to their own libraries; stb reads the two kinds they do
// not.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
// Fully qualified because stb expands it outside the namespace.
#define STBI_MAX_DIMENSIONS platform::gfx::MaxImageSide
#include <stb/stb_image.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace platform::gfx
{

namespace
{

// Picture files of textures are small; a larger file is not one of them.
constexpr std::uintmax_t MaxImageFileBytes = std::uintmax_t{256} << 20;

// Succeeds only with the complete file, of at least one byte; a failed or short read gives
// nothing.
std::optional<std::vector<stbi_uc>> ReadWholeFile(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > MaxImageFileBytes)
    {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<stbi_uc> bytes(size);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    {
        return std::nullopt;
    }
    return bytes;
}

// Works on each 8-bit channel by itself; adding 2 rounds to nearest, so 255, 255, 0, 0 gives 512 /
// 4 = 128.
std::uint32_t Average(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const std::uint32_t sum =
            ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) + ((d >> shift) & 0xFF);
        result |= ((sum + 2) / 4) << shift;
    }
    return result;
}

Image NextLevel(const Image& image, MipFilter filter)
{
    // Halves round down but stay at least 1: 5 x 1 becomes 2 x 1, then 1 x 1.
    Image next(std::max(1, image.width / 2), std::max(1, image.height / 2));
    for (int y = 0; y < next.height; ++y)
    {
        // The clamps matter once a side is 1: both rows, or both columns, of the block are then
        // the same one.
        const int y0 = std::min(2 * y, image.height - 1);
        const int y1 = std::min(y0 + 1, image.height - 1);
        for (int x = 0; x < next.width; ++x)
        {
            const int x0 = std::min(2 * x, image.width - 1);
            const int x1 = std::min(x0 + 1, image.width - 1);
            next.At(x, y) = filter == MipFilter::Point ? image.At(x0, y0)
                                                       : Average(image.At(x0, y0), image.At(x1, y0),
                                                                 image.At(x0, y1), image.At(x1, y1));
        }
    }
    return next;
}

} // namespace

std::optional<Image> DecodeImageFile(const std::filesystem::path& path)
{
    const auto bytes = ReadWholeFile(path);
    if (!bytes)
    {
        return std::nullopt;
    }
    const std::span<const std::uint8_t> file(*bytes);
    Image image;
    // Every kind is checked against what its file can hold before it is
    // decoded.
    if (IsJpeg(file) || IsPng(file))
    {
        // The length check comes first in each pair, so a file that fails it never reaches its
        // decoder.
        const bool decoded = IsJpeg(file) ? JpegHoldsItsPixels(file) && DecodeJpeg(file, image)
                                          : PngHoldsItsPixels(file) && DecodePng(file, image);
        return decoded ? std::optional<Image>(std::move(image)) : std::nullopt;
    }
    // GIF and TGA: the header's size is checked before stb makes room for
    // it (a GIF's whole canvas, several times over).
    int width = 0;
    int height = 0;
    int channels = 0;
    // Fits an int, as ReadWholeFile stops at 256 MiB.
    const int size = static_cast<int>(bytes->size());
    // Reads the header only; no pixels are decoded yet.
    if (!stbi_info_from_memory(bytes->data(), size, &width, &height, &channels) ||
        !WithinImageLimits(width, height))
    {
        return std::nullopt;
    }
    // stb takes for TGA what is no GIF.
    const bool gif = file.size() >= 4 && std::equal(file.begin(), file.begin() + 4, "GIF8");
    if (gif ? !GifHoldsItsPixels(file) : !TgaHoldsItsPixels(file))
    {
        return std::nullopt;
    }
    // The final 4 asks for RGBA whatever the file stores, while `channels` receives the file's own
    // count. The pointer frees stb's buffer on every way out.
    const std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_memory(bytes->data(), size, &width, &height, &channels, 4), stbi_image_free);
    if (!rgba)
    {
        return std::nullopt;
    }
    image = Image(width, height);
    const stbi_uc* p = rgba.get();
    for (std::uint32_t& pixel : image.pixels)
    {
        // Reorders stb's R, G, B, A bytes: 0x10, 0x20, 0x30, 0xFF become 0xFF102030.
        pixel = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        p += 4;
    }
    return image;
}

// Alpha is compared too: with key 0xFFFF00FF, a pixel 0x80FF00FF stays as it is.
void ApplyColourKey(Image& image, std::uint32_t key)
{
    std::replace(image.pixels.begin(), image.pixels.end(), key, std::uint32_t{0});
}

std::vector<Image> BuildMipChain(Image image, MipFilter filter)
{
    std::vector<Image> levels;
    levels.push_back(std::move(image));
    // Goes on until both sides are 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
    while (levels.back().width > 1 || levels.back().height > 1)
    {
        // The new level is complete before the vector grows, so the reference to the last one is
        // still valid while it is read.
        levels.push_back(NextLevel(levels.back(), filter));
    }
    return levels;
}

} // namespace platform::gfx
