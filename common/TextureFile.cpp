/*
 * Finds a texture on disk, tells its type from the first two bytes and returns an image. Windows
 * bitmaps go through ReadDibFile and ToImage; everything else goes to
 * platform::gfx::DecodeImageFile.
 */
#include "common/TextureFile.h"

#include "common/BitmapFile.h"
#include "platform/core/Paths.h"

#include <algorithm>
#include <fstream>

namespace
{

using platform::gfx::Image;

std::filesystem::path FindOnDisk(const std::string& stored)
{
    std::string slashed = stored;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const std::filesystem::path path(slashed);
    std::error_code error;
    // The exact path is tried first; the folder is searched only when that fails.
    if (std::filesystem::exists(path, error) || !path.has_parent_path())
    {
        return path;
    }
    const auto resolved = platform::ResolveUnder(path.parent_path(), path.filename().string());
    // An unresolved path is returned unchanged, and the reading that follows deals with the
    // missing file.
    return resolved ? *resolved : path;
}

bool IsBitmapFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    char signature[2] = {};
    // A file shorter than two bytes fails the read and is no bitmap.
    return file.read(signature, 2) && signature[0] == 'B' && signature[1] == 'M';
}

std::uint32_t Channel(std::uint32_t value, int bits)
{
    // Repeating the top bits at the bottom stretches 5 bits over the full range: 31 becomes 248 |
    // 7 = 255, and 0 stays 0.
    return bits == 5 ? (value << 3) | (value >> 2) : value;
}

// Bitmap pixels are bottom-up at their own depth; textures are opaque ARGB
// from the top.
Image ToImage(const platform::Bitmap& bitmap)
{
    Image image(bitmap.Width(), bitmap.Height());
    const int depth = bitmap.BitsPerPixel();
    for (int y = 0; y < bitmap.Height(); ++y)
    {
        const std::uint8_t* row = bitmap.Row(bitmap.Height() - 1 - y);
        for (int x = 0; x < bitmap.Width(); ++x)
        {
            std::uint32_t rgb = 0;
            if (depth <= 8)
            {
                const int bit = x * depth;
                // The leftmost pixel sits in the highest bits. At depth 4, x = 2 starts at bit 8
                // and takes the high half of byte 1 (shift 4), while x = 3 takes the low half
                // (shift 0).
                const std::uint32_t index = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
                rgb = index < bitmap.Palette().size() ? bitmap.Palette()[index] : 0;
            }
            else if (depth == 16)
            {
                // Five bits each for red, green and blue from the top down; bit 15 is ignored.
                const std::uint32_t p = row[2 * x] | row[2 * x + 1] << 8;
                rgb = Channel((p >> 10) & 0x1F, 5) << 16 | Channel((p >> 5) & 0x1F, 5) << 8 |
                      Channel(p & 0x1F, 5);
            }
            else
            {
                // Bytes are stored blue, green, red; the fourth byte of a 32-bit pixel is skipped.
                const std::uint8_t* p = row + x * (depth / 8);
                rgb = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            }
            image.At(x, y) = 0xFF000000u | (rgb & 0xFFFFFF);
        }
    }
    return image;
}

} // namespace

std::optional<Image> ReadTextureFile(const std::string& path)
{
    const std::filesystem::path file = FindOnDisk(path);
    if (IsBitmapFile(file))
    {
        const auto bitmap = ReadDibFile(file.string());
        // A file that starts with BM but cannot be read is not tried with the other decoder.
        if (!bitmap)
        {
            return std::nullopt;
        }
        return ToImage(*bitmap);
    }
    return platform::gfx::DecodeImageFile(file);
}
