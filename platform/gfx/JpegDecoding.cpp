#include "platform/gfx/ImageDecoders.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
// After the library's header, which it needs.
#include <jerror.h>

namespace platform::gfx
{

namespace
{

// A progressive file of real pictures has a few scans, ten or twenty; each
// scan makes the library go over every block of its components again,
// even a scan of ten bytes with no data: a small file of thousands of them
// would keep the decoder busy for minutes.
constexpr int MostScans = 100;

// A file of several scans has the library keep every coefficient of its
// picture, two bytes each, until its last scan is read, and beside the
// pixels made from them. They are held to what a picture of the most pixels
// keeps in the usual sampling, colour halved each way (a sample and a half a
// pixel: 192 MiB), with a MiB for sides of no whole number of blocks; four
// components at full size would keep 512 MiB.
constexpr std::uint64_t MostCoefficientBytes = 3 * MaxImagePixels + (1 << 20);

// What the library has read and decoded so far, watched as it goes. It
// reports an error by calling error_exit, which must not return: it jumps
// back to the decoder's entry, which frees what the library holds.
//
// An arithmetic-coded picture is held to what the bytes the library reads
// can give (ArithmeticDataGives): the check before decoding counts every
// byte of a scan's data, and the library passes over those the scan does not
// need, as it does stray bytes before a marker. As each scan begins, the
// scans so far are held to the data read and the bytes still ahead, which
// refuses the file as soon as its whole data can no longer give them; the
// first scans of a plain picture are a few bytes, its later ones the rest.
struct DecodeWatch
{
    jpeg_error_mgr manager; // first: the library hands it to the callbacks
    std::jmp_buf jump;
    jpeg_progress_mgr progress;
    const std::uint8_t* file = nullptr;
    std::size_t fileSize = 0;
    int scan = 0;              // the scan being read
    std::uint64_t scanned = 0; // pixels the scans begun go over
    std::uint64_t data = 0;    // bytes of the scans read
    std::size_t at = 0;        // where the library was
    std::uint64_t skipped = 0; // stray bytes passed over
    std::uint64_t skippedThen = 0;
};

DecodeWatch& WatchOf(j_common_ptr info)
{
    return *reinterpret_cast<DecodeWatch*>(info->err);
}

[[noreturn]] void LeaveOnError(j_common_ptr info)
{
    std::longjmp(WatchOf(info).jump, 1);
}

// Warnings (a file cut short, stray bytes) would go to stderr; the stray
// bytes are counted.
void CountStrayBytes(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_EXTRANEOUS_DATA)
        WatchOf(info).skipped += static_cast<unsigned>(info->err->msg_parm.i[0]);
}

std::uint64_t PixelsOf(const jpeg_decompress_struct& info)
{
    return std::uint64_t{info.image_width} * info.image_height;
}

std::uint64_t BlocksOf(const jpeg_component_info& component)
{
    return std::uint64_t{component.width_in_blocks} * component.height_in_blocks;
}

// The pixels the scan being read goes over.
std::uint64_t PixelsOfScan(const jpeg_decompress_struct& info)
{
    std::uint64_t scanBlocks = 0;
    for (int c = 0; c < info.comps_in_scan; ++c)
        scanBlocks += BlocksOf(*info.cur_comp_info[c]);
    std::uint64_t pictureBlocks = 0;
    for (int c = 0; c < info.num_components; ++c)
        pictureBlocks += BlocksOf(info.comp_info[c]);
    return ScanPixels(PixelsOf(info), scanBlocks, pictureBlocks);
}

// Whether `data` bytes of the scans' data give the pixels `passed`.
bool DataGives(const jpeg_decompress_struct& info, std::uint64_t data, std::uint64_t passed)
{
    return !info.arith_code || ArithmeticDataGives(PixelsOf(info), passed, data);
}

// What the library keeps of the coefficients of a file of several scans:
// each component's blocks, in whole groups of its sampling.
std::uint64_t CoefficientBytes(const jpeg_decompress_struct& info)
{
    const auto roundUp = [](std::uint64_t value, std::uint64_t step) { return (value + step - 1) / step * step; };
    std::uint64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c)
    {
        const jpeg_component_info& component = info.comp_info[c];
        blocks += roundUp(component.width_in_blocks, component.h_samp_factor) *
                  roundUp(component.height_in_blocks, component.v_samp_factor);
    }
    return blocks * sizeof(JBLOCK);
}

// Where the library is in the file: at its end once it reads an end of its
// own making, as it does past the end of a file cut short.
std::size_t Position(const jpeg_decompress_struct& info, const DecodeWatch& watch)
{
    const std::size_t left = info.src->bytes_in_buffer;
    return info.src->next_input_byte + left == watch.file + watch.fileSize ? watch.fileSize - left
                                                                           : watch.fileSize;
}

// Called as the library reads the scans in, and as it gives out rows.
void WatchScans(j_common_ptr common)
{
    const auto& info = *reinterpret_cast<j_decompress_ptr>(common);
    DecodeWatch& watch = WatchOf(common);
    const std::size_t at = Position(info, watch);
    if (info.input_scan_number == watch.scan)
    {
        const std::uint64_t read = at - watch.at;
        const std::uint64_t stray = watch.skipped - watch.skippedThen;
        watch.data += read > stray ? read - stray : 0;
    }
    else
    {
        // The scans before this one are read; the data of this one and of
        // those after it lies ahead.
        watch.scan = info.input_scan_number;
        watch.scanned += PixelsOfScan(info);
        if (watch.scan > MostScans || !DataGives(info, watch.data + (watch.fileSize - at), watch.scanned))
            LeaveOnError(common);
    }
    watch.at = at;
    watch.skippedThen = watch.skipped;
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
bool Decode(jpeg_decompress_struct& info, const DecodeWatch& watch, std::span<const std::uint8_t> bytes,
            Image& image)
{
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        !WithinImageLimits(info.image_width, info.image_height) ||
        (jpeg_has_multiple_scans(&info) && CoefficientBytes(info) > MostCoefficientBytes))
        return false;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    // A file of several scans is read whole by now, before a pixel is made.
    if (jpeg_has_multiple_scans(&info) && !DataGives(info, watch.data, std::max(PixelsOf(info), watch.scanned)))
        return false;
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
    DecodeWatch watch{};
    info.err = jpeg_std_error(&watch.manager);
    watch.manager.error_exit = LeaveOnError;
    watch.manager.emit_message = CountStrayBytes;
    watch.progress.progress_monitor = WatchScans;
    watch.file = bytes.data();
    watch.fileSize = bytes.size();
    if (setjmp(watch.jump))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // Creating the decompressor clears all but its error handler.
    info.progress = &watch.progress;
    const bool decoded = Decode(info, watch, bytes, image);
    jpeg_destroy_decompress(&info);
    return decoded;
}

} // namespace platform::gfx
