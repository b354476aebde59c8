#include "platform/gfx/ImageDecoders.h"

#include <cstring>

#include <png.h>

namespace platform::gfx
{

namespace
{

struct ByteReader
{
    std::span<const std::uint8_t> bytes;
    std::size_t at;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<ByteReader*>(png_get_io_ptr(png));
    if (count > reader->bytes.size() - reader->at)
        png_error(png, "file cut short");
    std::memcpy(out, reader->bytes.data() + reader->at, count);
    reader->at += count;
}

// An error jumps back to the decoder's entry, which frees what the library
// holds; warnings would go to stderr.
[[noreturn]] void LeavePngOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void KeepPngQuiet(png_structp, png_const_charp) {}

// Called between the jump's setting and any jump back: it holds nothing that
// needs a destructor. Rows are read as RGBA bytes straight into the pixels
// (interlaced passes fill them in place) and turned into ARGB words at the
// end.
bool ReadPngRows(png_structp png, png_infop info, ByteReader& reader, Image& image)
{
    png_set_read_fn(png, &reader, ReadBytes);
    png_set_user_limits(png, MaxImageSide, MaxImageSide);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!WithinImageLimits(width, height))
        return false;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{width} * 4)
        return false;
    image = Image(static_cast<int>(width), static_cast<int>(height));
    auto* pixels = reinterpret_cast<png_bytep>(image.pixels.data());
    for (int pass = 0; pass < passes; ++pass)
    {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, pixels + std::size_t{y} * width * 4, nullptr);
    }
    for (std::uint32_t& pixel : image.pixels)
    {
        std::uint8_t rgba[4];
        std::memcpy(rgba, &pixel, 4);
        pixel = std::uint32_t(rgba[3]) << 24 | std::uint32_t(rgba[0]) << 16 | std::uint32_t(rgba[1]) << 8 |
                rgba[2];
    }
    return true;
}

} // namespace

bool IsPng(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool DecodePng(std::span<const std::uint8_t> bytes, Image& image)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, LeavePngOnError, KeepPngQuiet);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    ByteReader reader{bytes, 0};
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const bool decoded = ReadPngRows(png, info, reader, image);
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

} // namespace platform::gfx
