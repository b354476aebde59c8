#include "platform/gfx/Image.h"

#include "platform/gfx/ImageDecoders.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <zlib.h>

#include <cstdio>
#include <jpeglib.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

using namespace platform::gfx;

TEST(ImageTest, ColourKeyClearsExactlyTheOpaqueKeyColour)
{
    Image image(3, 1);
    image.pixels = {0xFF00FF00, 0xFF00FF01, 0x8000FF00};
    ApplyColourKey(image, 0xFF00FF00);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0, 0xFF00FF01, 0x8000FF00}));
}

TEST(ImageTest, MipChainHalvesDownToOnePixelByPointOrAverage)
{
    Image image(4, 2);
    image.pixels = {0xFF000000, 0xFF0000FF, 0xFF000000, 0xFF000000, //
                    0xFF0000FF, 0xFF0000FF, 0xFF000000, 0xFF000000};
    const auto point = BuildMipChain(image, MipFilter::Point);
    ASSERT_EQ(point.size(), 3u);
    EXPECT_EQ(point[1].width, 2);
    EXPECT_EQ(point[1].height, 1);
    EXPECT_EQ(point[2].width, 1);
    EXPECT_EQ(point[1].At(0, 0), 0xFF000000u) << "the top-left pixel of the block";

    const auto box = BuildMipChain(image, MipFilter::Box);
    EXPECT_EQ(box[1].At(0, 0), 0xFF0000BFu) << "three blue pixels of four: 191.25";
    EXPECT_EQ(box[1].At(1, 0), 0xFF000000u);
}

TEST(ImageTest, FilesThatAreNoPicturesDecodeToNothing)
{
    TemporaryFolder folder;
    EXPECT_FALSE(DecodeImageFile(folder.Path() / "missing.png"));
    EXPECT_FALSE(DecodeImageFile(folder.Write("text.png", "not a picture at all")));
    EXPECT_FALSE(DecodeImageFile(folder.Write("empty.jpg", "")));
}

TEST(ImageTest, TgaDecodesWithItsAlphaAndRowsFromTheTop)
{
    // Uncompressed 32-bit TGA, 2 x 1, stored top-down (descriptor bit 5).
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 1;
    tga[16] = 32;
    tga[17] = 0x28;
    tga += std::string("\x10\x20\x30\x40\x01\x02\x03\xFF", 8); // B, G, R, A
    TemporaryFolder folder;
    const auto image = DecodeImageFile(folder.Write("two.tga", tga));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 2);
    EXPECT_EQ(image->At(0, 0), 0x40302010u);
    EXPECT_EQ(image->At(1, 0), 0xFF030201u);
}

namespace
{

// A 2 x 2 picture of the given channels (grey, grey and alpha, RGB, RGBA)
// written by stb as PNG or JPEG.
std::string Written(bool png, int channels, const std::vector<unsigned char>& pixels)
{
    std::string out;
    const auto append = [](void* context, void* data, int size)
    { static_cast<std::string*>(context)->append(static_cast<const char*>(data), size); };
    const int written =
        png ? stbi_write_png_to_func(append, &out, 2, 2, channels, pixels.data(), 2 * channels)
            : stbi_write_jpg_to_func(append, &out, 2, 2, channels, pixels.data(), 100);
    EXPECT_NE(written, 0);
    return out;
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

} // namespace

TEST(ImageTest, PngAndJpegDecodeToArgbFromTheTop)
{
    const struct
    {
        const char* name;
        bool png;
        int channels;
        std::vector<unsigned char> pixels;
        std::vector<std::uint32_t> expected;
        int tolerance;
    } cases[] = {
        {"grey png", true, 1, {0, 80, 160, 255}, {0xFF000000, 0xFF505050, 0xFFA0A0A0, 0xFFFFFFFF}, 0},
        {"grey and alpha png",
         true,
         2,
         {10, 0, 20, 128, 30, 200, 40, 255},
         {0x000A0A0A, 0x80141414, 0xC81E1E1E, 0xFF282828},
         0},
        {"rgb png",
         true,
         3,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF010203},
         0},
        {"rgba png",
         true,
         4,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {0x04010203, 0x08050607, 0x0C090A0B, 0x100D0E0F},
         0},
        {"grey jpeg", false, 1, {100, 100, 100, 100}, {0xFF646464, 0xFF646464, 0xFF646464, 0xFF646464}, 2},
        {"rgb jpeg",
         false,
         3,
         {200, 40, 40, 200, 40, 40, 200, 40, 40, 200, 40, 40},
         {0xFFC82828, 0xFFC82828, 0xFFC82828, 0xFFC82828},
         4},
    };
    TemporaryFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto image = DecodeImageFile(folder.Write("picture", Written(c.png, c.channels, c.pixels)));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, 2);
        ASSERT_EQ(image->height, 2);
        for (std::size_t n = 0; n < 4; ++n)
            EXPECT_PRED3(Near, image->pixels[n], c.expected[n], c.tolerance) << n;
    }
}

// Refused from the header, before room is made for the pixels: a GIF and a
// text read as TGA that claim 268 and 148 million pixels, a damaged JPEG
// whose Huffman table an earlier decoder wrote past, and a TGA header of 52
// million pixels with none behind it.
TEST(ImageTest, OversizedAndDamagedPicturesAreRefused)
{
    const std::filesystem::path reproducers = std::filesystem::path(VIREON_TEST_DATA) / "reproducers";
    for (const char* name : {"map_picture-35-byte-gif-decoded-to-2GB-before-the-size-limit.gif",
                             "map_picture-61-byte-text-read-as-tga-takes-1GB.tga",
                             "map_picture-62-byte-jpeg-writes-past-the-decoders-huffman-table.jpg",
                             "map_picture-18-byte-tga-without-pixels-decoded-to-52-Mpixels.tga"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DecodeImageFile(reproducers / name));
    }
    // A PNG cut short is damaged too.
    TemporaryFolder folder;
    const std::string png = Written(true, 3, std::vector<unsigned char>(12, 7));
    EXPECT_FALSE(DecodeImageFile(folder.Write("cut.png", png.substr(0, png.size() / 2))));
}

namespace
{

std::string Word(int value)
{
    return {char(value >> 8), char(value & 0xFF)};
}

std::string LittleWord(int value)
{
    return {char(value & 0xFF), char(value >> 8)};
}

// A progressive JPEG of width x height, one component, Huffman or
// arithmetic coded: a scan of the blocks' averages, `dataBytes` of zeros
// (one bit a block makes every average 0, mid grey), then `scans` scans of
// the rest that hold no data, as the reproducers'
// map_picture-progressive-jpeg-empty-scans-generator.py writes them.
std::string ProgressiveJpeg(int width, int height, std::size_t dataBytes, int scans, bool arithmetic)
{
    std::string out = "\xFF\xD8";
    out += "\xFF\xDB" + Word(67) + '\0' + std::string(64, '\1');
    out += std::string(arithmetic ? "\xFF\xCA" : "\xFF\xC2") + Word(11) + '\x08' + Word(height) + Word(width) +
           std::string("\x01\x01\x11\x00", 4);
    // DC table 0: one code of length 1, for no change; AC table 0: one
    // code of length 1, for a run of empty blocks.
    if (!arithmetic)
    {
        out += "\xFF\xC4" + Word(20) + '\x00' + '\x01' + std::string(15, '\0') + '\x00';
        out += "\xFF\xC4" + Word(20) + '\x10' + '\x01' + std::string(15, '\0') + '\xE0';
    }
    out += "\xFF\xDA" + Word(8) + std::string("\x01\x01\x00\x00\x00\x00", 6) + std::string(dataBytes, '\0');
    const std::string scan = "\xFF\xDA" + Word(8) + std::string("\x01\x01\x00\x01\x3F\x00", 6);
    for (int n = 0; n < scans; ++n)
        out += scan;
    return out + "\xFF\xD9";
}

// A GIF of a black and white palette whose screen is width x height, with a
// first frame of one pixel when `frame`.
std::string OnePixelGif(int width, int height, bool frame)
{
    std::string out = "GIF89a" + LittleWord(width) + LittleWord(height) + std::string("\x80\x00\x00", 3) +
                      std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
    if (frame)
        out += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
    return out + ";";
}

// A PNG of width x height grey pixels whose image data is `rows` rows of
// zeros (each with its filter byte), deflated.
std::string GreyPng(int width, int height, int rows)
{
    const auto chunk = [](const char* type, const std::string& data)
    {
        const std::string typed = type + data;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
        return Word(int(data.size() >> 16)) + Word(int(data.size() & 0xFFFF)) + typed + Word(int(crc >> 16)) +
               Word(int(crc & 0xFFFF));
    };
    const std::string header = Word(0) + Word(width) + Word(0) + Word(height) + std::string("\x08\x00\x00\x00\x00", 5);
    const std::string raw(std::size_t(rows) * (width + 1), '\0');
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);
    return "\x89PNG\r\n\x1A\n" + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

// The JPEG with a second frame header of 8 x 8 before its end, as the
// reproducers' map_picture-jpeg-with-a-second-small-frame-header-generator.py
// writes it.
std::string WithSecondSmallFrame(std::string jpeg)
{
    jpeg.insert(jpeg.size() - 2,
                "\xFF\xC0" + Word(11) + '\x08' + Word(8) + Word(8) + std::string("\x01\x01\x11\x00", 4));
    return jpeg;
}

std::string Reproducer(const char* name)
{
    return ReadWholeFile(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" / name);
}

// An arithmetic-coded progressive JPEG of 2048 x 2048 and one scan in 16
// restart intervals, each of `bytes` zeros.
std::string InRestartIntervals(std::size_t bytes)
{
    constexpr int intervals = 16;
    std::string jpeg = ProgressiveJpeg(2048, 2048, 0, 0, true);
    jpeg.insert(jpeg.find("\xFF\xDA"), "\xFF\xDD" + Word(4) + Word(2048 / 8 * 2048 / 8 / intervals));
    std::string data(bytes, '\0');
    for (int n = 1; n < intervals; ++n)
        data += '\xFF' + (char(0xD0 + (n - 1) % 8) + std::string(bytes, '\0'));
    jpeg.insert(jpeg.size() - 2, data);
    return jpeg;
}

// For ArithmeticJpeg: a map's ground that changes at every pixel.
constexpr int ChangingGround = -1;

// A picture of width x height and 1 (grey), 3 (RGB) or 4 (CMYK) components
// written by the JPEG library, arithmetic coded in its standard progression:
// of one colour, every sample at `level`, or of a changing ground.
std::string ArithmeticJpeg(int width, int height, int level, int components = 3)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* written = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &written, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    info.arith_code = TRUE;
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * components, 200);
    unsigned noise = 1;
    while (info.next_scanline < info.image_height)
    {
        for (JSAMPLE& sample : row)
        {
            noise = noise * 1103515245u + 12345u;
            sample = static_cast<JSAMPLE>(level == ChangingGround ? 180 + (noise >> 16) % 40 : level);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string jpeg(reinterpret_cast<const char*>(written), size);
    std::free(written);
    return jpeg;
}

// A sequential JPEG of side x side and `components` components at full
// sampling, each in a scan of its own: two bits a block (no change of the
// average, no more coefficients) give a mid grey.
std::string SeparateScansJpeg(int side, int components)
{
    std::string out = "\xFF\xD8";
    out += "\xFF\xDB" + Word(67) + '\0' + std::string(64, '\1');
    out += "\xFF\xC0" + Word(8 + 3 * components) + '\x08' + Word(side) + Word(side) + char(components);
    for (int c = 1; c <= components; ++c)
        out += std::string{char(c), '\x11', '\0'};
    // DC table 0: one code of length 1, for no change; AC table 0: one code
    // of length 1, for the end of the block.
    out += "\xFF\xC4" + Word(20) + '\x00' + '\x01' + std::string(15, '\0') + '\x00';
    out += "\xFF\xC4" + Word(20) + '\x10' + '\x01' + std::string(15, '\0') + '\x00';
    const std::size_t blocks = std::size_t(side / 8) * (side / 8);
    for (int c = 1; c <= components; ++c)
        out += "\xFF\xDA" + Word(8) + std::string{'\x01', char(c), '\0', '\0', '\x3F', '\0'} +
               std::string(blocks * 2 / 8, '\0');
    return out + "\xFF\xD9";
}

} // namespace

// Checked against what their files can hold before room is made for their
// pixels: a decoder makes up what a file lacks, 64 million pixels from a few
// bytes. An arithmetic-coded JPEG is checked again as it is decoded, against
// the bytes the decoder reads. A JPEG of several scans is refused from its
// header when the coefficients its decoder keeps would cost more than the
// picture limit allows for.
TEST(ImageTest, PicturesWhoseFilesCannotHoldTheirPixelsAreRefused)
{
    enum Outcome
    {
        Decoded,
        RefusedBeforeDecoding,
        RefusedAtItsFrameHeader,
        RefusedWhileDecoding,
    };
    const struct
    {
        const char* what;
        std::string file;
        Outcome outcome;
    } cases[] = {
        {"gif: one pixel on an 8192 x 8192 screen",
         Reproducer("map_picture-35-byte-gif-one-pixel-frame-decoded-to-64-Mpixels.gif"),
         RefusedBeforeDecoding},
        {"gif: an 8192 x 8192 screen and no frame", OnePixelGif(8192, 8192, false), RefusedBeforeDecoding},
        {"gif: one pixel on a screen of one", OnePixelGif(1, 1, true), Decoded},
        {"gif: one pixel on a screen of 2048, within what two codes can give", OnePixelGif(2048, 1, true),
         Decoded},
        {"jpeg: 8192 x 8192 and no data", ProgressiveJpeg(8192, 8192, 0, 1, false), RefusedBeforeDecoding},
        {"jpeg: 8192 x 8192, a bit for every other block", ProgressiveJpeg(8192, 8192, 65536, 1, false),
         RefusedBeforeDecoding},
        {"jpeg: 256 x 256, a bit for every block", ProgressiveJpeg(256, 256, 128, 1, false), Decoded},
        {"jpeg: two stray bytes between its segments, which the decoder passes over",
         Reproducer("map_picture-jpeg-with-2-stray-bytes-between-header-segments-refused.jpg"), Decoded},
        {"jpeg: arithmetic coded, 8192 x 8192 and no data", ProgressiveJpeg(8192, 8192, 0, 1, true),
         RefusedBeforeDecoding},
        {"jpeg: arithmetic coded, 8192 x 8192 in one byte",
         Reproducer("map_picture-97-byte-arithmetic-jpeg-decoded-to-8192x8192.jpg"), RefusedBeforeDecoding},
        {"jpeg: arithmetic coded, 1024 x 1024 and no data, small enough to cost little",
         ProgressiveJpeg(1024, 1024, 0, 1, true), Decoded},
        {"jpeg: arithmetic coded, 512 x 512 of one colour in 11 bytes",
         Reproducer("map_picture-216-byte-arithmetic-jpeg-of-one-colour-512x512-refused.jpg"), Decoded},
        {"jpeg: arithmetic coded, 2048 x 2048 of one colour", ArithmeticJpeg(2048, 2048, 200),
         RefusedBeforeDecoding},
        {"jpeg: arithmetic coded, 1100 x 1000 of a changing ground", ArithmeticJpeg(1100, 1000, ChangingGround),
         Decoded},
        // The first scans of a plain picture are a few bytes, the later ones
        // the rest: the whole data counts. Of a grey whose block averages
        // are odd, the last scan of the averages holds two bits a block.
        {"jpeg: arithmetic coded, 1025 x 1025 of one grey, its first scan 5 bytes",
         Reproducer("map_picture-4KB-one-colour-1025x1025-progressive-arithmetic-jpeg-of-a-standard-encoder-refused.jpg"),
         Decoded},
        {"jpeg: arithmetic coded, 2048 x 2048 of one grey, most of its data in a late scan",
         ArithmeticJpeg(2048, 2048, 131, 1), Decoded},
        {"jpeg: arithmetic coded, 1100 x 1000 in four components of a changing ground",
         ArithmeticJpeg(1100, 1000, ChangingGround, 4), Decoded},
        {"jpeg: arithmetic coded, 8192 x 8192 in four components, whose coefficients take 512 MiB",
         Reproducer("map_picture-8KB-progressive-arithmetic-cmyk-jpeg-decoded-to-8192x8192-in-800MB.jpg"),
         RefusedAtItsFrameHeader},
        {"jpeg: 8192 x 8192, three components in sequential scans of their own, kept whole as well",
         SeparateScansJpeg(8192, 3), RefusedAtItsFrameHeader},
        {"jpeg: 1024 x 1024, three components in sequential scans of their own", SeparateScansJpeg(1024, 3),
         Decoded},
        // Two scans of 2048 x 2048 need 1 017 bytes; the decoder reads few of
        // these zeros.
        {"jpeg: arithmetic coded, 2048 x 2048 of two scans, a byte short",
         ProgressiveJpeg(2048, 2048, 1016, 1, true), RefusedBeforeDecoding},
        {"jpeg: arithmetic coded, 2048 x 2048 of two scans, most of the bytes passed over",
         ProgressiveJpeg(2048, 2048, 1017, 1, true), RefusedWhileDecoding},
        {"jpeg: arithmetic coded, 2048 x 2048 of one scan, most of the bytes passed over",
         ProgressiveJpeg(2048, 2048, 509, 0, true), RefusedWhileDecoding},
        {"jpeg: arithmetic coded, 2048 x 2048 in restart intervals, most of each passed over",
         InRestartIntervals(40), RefusedWhileDecoding},
        {"jpeg: arithmetic coded, 8192 x 8192 of 99 scans in 10 KB, most of it passed over",
         Reproducer("map_picture-10KB-arithmetic-progressive-jpeg-of-99-scans-decodes-for-seconds.jpg"),
         RefusedBeforeDecoding},
        // The decoders read the first header, the one that counts.
        {"jpeg: 8192 x 8192 in one byte, then a second frame of 8 x 8",
         Reproducer("map_picture-154-byte-jpeg-with-a-second-8x8-frame-header-decoded-at-8192x8192.jpg"),
         RefusedBeforeDecoding},
        {"jpeg: progressive 8192 x 8192 of 100 scans, then a second frame of 8 x 8",
         WithSecondSmallFrame(ProgressiveJpeg(8192, 8192, 1, 99, false)), RefusedBeforeDecoding},
        {"jpeg: 256 x 256, a bit for every block, then a second frame",
         WithSecondSmallFrame(ProgressiveJpeg(256, 256, 128, 1, false)), RefusedBeforeDecoding},
        {"png: 8192 x 8192 of one row", GreyPng(8192, 8192, 1), RefusedBeforeDecoding},
        {"png: 8192 x 8192 of one row, then a second header of 1 x 1",
         Reproducer("map_picture-134-byte-png-with-a-second-1x1-header-decoded-at-8192x8192.png"),
         RefusedBeforeDecoding},
        {"png: 256 x 256 of every row", GreyPng(256, 256, 256), Decoded},
    };
    TemporaryFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeImageFile(folder.Write("picture", c.file)).has_value(), c.outcome == Decoded);
        // Refused by the check, not by the decoder after it has made the
        // pixels.
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(c.file.data()),
                                                  c.file.size());
        const bool held = IsJpeg(bytes)  ? JpegHoldsItsPixels(bytes)
                          : IsPng(bytes) ? PngHoldsItsPixels(bytes)
                                         : GifHoldsItsPixels(bytes);
        EXPECT_EQ(held, c.outcome != RefusedBeforeDecoding);
    }
}

// Each scan goes over every block again, data or none: a file of many
// empty scans would keep the decoder busy for minutes. Real files have a
// few scans, and decode.
TEST(ImageTest, ProgressiveJpegsOfEndlessScansAreRefused)
{
    TemporaryFolder folder;
    for (const bool arithmetic : {false, true})
    {
        SCOPED_TRACE(arithmetic ? "arithmetic" : "huffman");
        const auto few = DecodeImageFile(folder.Write("few.jpg", ProgressiveJpeg(16, 8, 1, 10, arithmetic)));
        ASSERT_TRUE(few);
        EXPECT_EQ(few->width, 16);
        EXPECT_EQ(few->At(15, 7), 0xFF808080u) << "no data: mid grey";
        EXPECT_TRUE(DecodeImageFile(folder.Write("most.jpg", ProgressiveJpeg(16, 8, 1, 99, arithmetic))));
        EXPECT_FALSE(DecodeImageFile(folder.Write("endless.jpg", ProgressiveJpeg(16, 8, 1, 5000, arithmetic))));
    }
    // 8192 x 8192 pixels and 1 000 scans in 10 KB, none of which holds data:
    // refused before a scan is read or a pixel made.
    const std::string endless = ReadWholeFile(
        std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
        "map_picture-10KB-progressive-jpeg-of-1000-empty-scans-decodes-for-seconds.jpg");
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(endless.data()), endless.size());
    EXPECT_TRUE(IsJpeg(bytes));
    EXPECT_FALSE(JpegHoldsItsPixels(bytes));
}
