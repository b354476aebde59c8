#include "platform/gfx/ImageDecoders.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform::gfx
{

namespace
{

// A progressive file of real pictures has a few scans, ten or twenty; each
// scan makes the library go over every block of its components again,
// even a scan of ten bytes with no data: a small file of thousands of them
// would keep the decoder busy for minutes.
constexpr int MostScans = 100;

// The library reports an error by calling error_exit, which must not return:
// it jumps back to the decoder's entry, which frees what the library holds.
struct ErrorTrap
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void LeaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

// Warnings (a file cut short, stray bytes) would go to stderr.
void KeepQuiet(j_common_ptr) {}

// Called as the library reads the scans in.
void RefuseEndlessScans(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MostScans)
        LeaveOnError(info);
}

std::uint32_t Opaque(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

// Adobe's CMYK, the only kind in use, is stored inverted: 255 is no ink.
std::uint32_t FromInvertedCmyk(const JSAMPLE* p)
{
    const std::uint32_t k = p[3];
    return Opaque((p[0] * k + 127) / 255, (p[1] * k + 127) / 255, (p[2] * k + 127) / 255);
}

// Called between the jump's setting and any jump back: it holds nothing that
// needs a destructor, and the library frees its own memory (the row
// included) when the decompressor is destroyed.
bool Decode(jpeg_decompress_struct& info, std::span<const std::uint8_t> bytes, Image& image)
{
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        !WithinImageLimits(info.image_width, info.image_height))
        return false;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    image = Image(width, static_cast<int>(info.output_height));
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height)
    {
        const int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, row, 1);
        const JSAMPLE* p = row[0];
        for (int x = 0; x < width; ++x, p += info.output_components)
            image.At(x, y) = cmyk ? FromInvertedCmyk(p) : Opaque(p[0], p[1], p[2]);
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool IsJpeg(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool DecodeJpeg(std::span<const std::uint8_t> bytes, Image& image)
{
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = LeaveOnError;
    trap.manager.output_message = KeepQuiet;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = RefuseEndlessScans;
    if (setjmp(trap.jump))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // Creating the decompressor clears all but its error handler.
    info.progress = &progress;
    const bool decoded = Decode(info, bytes, image);
    jpeg_destroy_decompress(&info);
    return decoded;
}

} // namespace platform::gfx
