/*
 * Checks reading and writing of .bmp files against bytes built by hand. For reading, DibFile lays
 * out a file whose fields may contradict each other, the fixture writes it to a temporary folder,
 * and ReadDibFile must return either the exact pixels and palette or nothing. For writing,
 * MakeBitmap fills a bitmap with a known pattern, which is saved and then read back or inspected
 * at fixed byte positions. Pattern supplies the pixel bytes in both directions, so a shifted or
 * swapped row shows up as a mismatch. Reading must also stay silent, which the scripted host's
 * message list proves.
 */
#include "common/BitmapFile.h"

#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace
{

// Stores the low byte first, as the format requires, and drops anything above 16 bits.
void PutU16(std::string& out, std::uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Low half first, so 0x12345678 becomes the bytes 78 56 34 12.
void PutU32(std::string& out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Starts at the highest byte, at + 3, and shifts it up as the lower ones join: 36 04 00 00 gives
// 0x436, or 1078. The cast to unsigned char keeps a byte such as 0xFF from being sign-extended
// over the others. Nothing checks the range, so four bytes must exist from the given position.
std::uint32_t GetU32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A .bmp file put together field by field, so that any field can lie.
struct DibFile
{
    std::int32_t width = 0;
    // A negative height means that the rows are stored from the top down.
    std::int32_t height = 0;
    std::uint32_t bitCount = 24;
    std::uint32_t planes = 1;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    // Independent of the table's real length, so a file can claim more colours than it holds; 0
    // stands for the full count of the depth.
    std::uint32_t clrUsed = 0;
    // Only the claimed size: Bytes writes the 40-byte header fields whatever this says.
    std::uint32_t infoSize = 40;
    std::vector<std::uint32_t> table;
    std::string gap;                          // bytes between the colour table and the pixels
    std::optional<std::uint32_t> pixelOffset; // default: where the pixels are
    std::string pixels;

    // Serialises the 14-byte file header, the information header, the table, the gap and the
    // pixels, in that order. The true pixel position is worked out first: a 40-byte header and 256
    // colours without a gap give 14 + 40 + 1024 = 1078. The file size field always uses this true
    // position, even when pixelOffset overrides the one that is written.
    std::string Bytes() const
    {
        const std::uint32_t offset = 14 + infoSize + 4 * static_cast<std::uint32_t>(table.size()) +
                                     static_cast<std::uint32_t>(gap.size());
        std::string out = "BM";
        PutU32(out, offset + static_cast<std::uint32_t>(pixels.size()));
        PutU32(out, 0);
        PutU32(out, pixelOffset.value_or(offset));
        PutU32(out, infoSize);
        PutU32(out, static_cast<std::uint32_t>(width));
        PutU32(out, static_cast<std::uint32_t>(height));
        PutU16(out, planes);
        PutU16(out, bitCount);
        PutU32(out, compression);
        PutU32(out, sizeImage);
        PutU32(out, 2835);
        PutU32(out, 2835);
        PutU32(out, clrUsed);
        PutU32(out, 0);
        // A plausible larger header is filled up with zeros so that the table starts where
        // infoSize says. A larger claim, such as 0x7FFFFFFF, gets no filling, which keeps the
        // lying file small.
        if (infoSize > 40 && infoSize <= 124) // the later header versions
            out.resize(14 + infoSize, '\0');
        for (const std::uint32_t entry : table)
            PutU32(out, entry);
        return out + gap + pixels;
    }
};

// Distinct bytes for every position, padding included.
std::string Pattern(std::size_t count, unsigned seed)
{
    // As 37 is odd, no value returns within 256 positions; with seed 1 the bytes start 16, 53, 90.
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i * 37 + seed * 11 + 5) & 0xFF);
    return bytes;
}

// Takes the whole stride, padding included, and passes the length explicitly because pixel bytes
// may be zero.
std::string RowOf(const platform::Bitmap& bitmap, int y)
{
    return {reinterpret_cast<const char*>(bitmap.Row(y)), bitmap.RowStride()};
}

class BitmapFileTest : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        return folder_.Write(name, bytes).string();
    }

    platform::ScriptedHost host_;
    TemporaryFolder folder_;
};

// Each depth is read in both row orders, with widths whose rows mostly need padding to a multiple
// of four bytes: 9 pixels at 4 bits take 5 bytes and are stored in 8, and 3 pixels at 24 bits take
// 9 and are stored in 12.
TEST_F(BitmapFileTest, ReadsEveryDepthBottomUpAndTopDown)
{
    struct Case
    {
        int bitCount;
        int width;
        std::size_t stride;
        std::size_t colours;
    };
    const Case cases[] = {{1, 10, 4, 2}, {4, 9, 8, 16},  {8, 5, 8, 256},
                          {16, 3, 8, 0}, {24, 3, 12, 0}, {32, 3, 12, 0}};
    for (const Case& c : cases)
    {
        for (const bool topDown : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.bitCount << " bits, top-down " << topDown);
            const int rows = 3;
            DibFile file;
            file.width = c.width;
            file.height = topDown ? -rows : rows;
            file.bitCount = static_cast<std::uint32_t>(c.bitCount);
            // The top byte 0xAB is junk in the table's unused fourth byte; the palette must come
            // back without it.
            for (std::size_t i = 0; i < c.colours; ++i)
                file.table.push_back(0xAB000000u | static_cast<std::uint32_t>(i * 0x010203 & 0xFFFFFF));
            file.pixels = Pattern(c.stride * rows, static_cast<unsigned>(c.bitCount));

            const auto bitmap = ReadDibFile(Write("depth.bmp", file.Bytes()));

            ASSERT_TRUE(bitmap.has_value());
            EXPECT_EQ(bitmap->Width(), c.width);
            EXPECT_EQ(bitmap->Height(), rows);
            EXPECT_EQ(bitmap->BitsPerPixel(), c.bitCount);
            ASSERT_EQ(bitmap->RowStride(), c.stride);
            for (int y = 0; y < rows; ++y)
            {
                // Row 0 of the bitmap is the bottom one, so a bottom-up file matches row for row,
                // while in a top-down file of three rows it is the file's row 2.
                const int fileRow = topDown ? rows - 1 - y : y;
                EXPECT_EQ(RowOf(*bitmap, y), file.pixels.substr(fileRow * c.stride, c.stride)) << "row " << y;
            }
            ASSERT_EQ(bitmap->Palette().size(), c.colours);
            for (std::size_t i = 0; i < c.colours; ++i)
                ASSERT_EQ(bitmap->Palette()[i], i * 0x010203 & 0xFFFFFF) << "colour " << i;
        }
    }
    EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(BitmapFileTest, FindsThePixelsAfterTheTableOrAtTheirOffset)
{
    struct Case
    {
        const char* name;
        int bitCount;
        std::uint32_t clrUsed;
        std::size_t tableEntries;
        std::string gap;
        std::optional<std::uint32_t> pixelOffset;
    };
    // An offset of 0, or one that points into the headers, such as 20, cannot be right, and the
    // pixels are then taken from just after the table. Any other offset here is the true one and
    // must be followed across the gap.
    const Case cases[] = {
        // No colours used at 24 bits: no table, pixels right after the header.
        {"24-bit, offset unset", 24, 0, 0, "", 0},
        {"24-bit, offset right", 24, 0, 0, "", std::nullopt},
        {"24-bit, gap before pixels", 24, 0, 0, std::string(10, '\x77'), std::nullopt},
        {"8-bit, short table, offset unset", 8, 3, 3, "", 0},
        {"8-bit, offset inside the header", 8, 3, 3, "", 20},
        {"1-bit, table and gap", 1, 0, 2, "gap!", std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DibFile file;
        file.width = 4;
        file.height = 2;
        file.bitCount = static_cast<std::uint32_t>(c.bitCount);
        file.clrUsed = c.clrUsed;
        for (std::size_t i = 0; i < c.tableEntries; ++i)
            file.table.push_back(0x102030u * static_cast<std::uint32_t>(i + 1));
        file.gap = c.gap;
        file.pixelOffset = c.pixelOffset;
        const std::size_t stride = c.bitCount == 24 ? 12 : 4;
        file.pixels = Pattern(stride * 2, 3);

        const auto bitmap = ReadDibFile(Write("offset.bmp", file.Bytes()));

        ASSERT_TRUE(bitmap.has_value());
        EXPECT_EQ(std::string(bitmap->Pixels().begin(), bitmap->Pixels().end()), file.pixels);
        // With 3 of 256 colours stored, entries from 3 on must be black rather than bytes taken
        // from the pixels.
        for (std::size_t i = 0; i < bitmap->Palette().size(); ++i)
            EXPECT_EQ(bitmap->Palette()[i], i < c.tableEntries ? 0x102030u * (i + 1) : 0u) << "colour " << i;
    }
}

TEST_F(BitmapFileTest, RefusesFilesWhoseHeadersClaimMoreThanTheyHold)
{
    DibFile good;
    good.width = 4;
    good.height = 2;
    good.bitCount = 8;
    good.table.assign(256, 0x00FFFFFF);
    good.pixels = Pattern(8, 1);
    // Proves that the unchanged file is accepted, so each refusal below comes from the one thing
    // that was altered.
    ASSERT_TRUE(ReadDibFile(Write("good.bmp", good.Bytes())).has_value());

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Works on a copy, so no change leaks into the next case.
    const auto with = [&good](auto change)
    {
        DibFile file = good;
        change(file);
        return file.Bytes();
    };
    // Several cases sit right at a limit. After the headers come 1024 table bytes and 8 pixel
    // bytes, room for 258 entries, so 259 colours is the first count that cannot fit. The offset
    // 14 + 40 + 1024 + 4 leaves 4 of the 8 pixel bytes, and an image size of 9 is one too many.
    // INT32_MIN has no positive counterpart, so simply negating it as a top-down height would
    // overflow.
    const Case cases[] = {
        {"empty file", ""},
        {"only the file header", good.Bytes().substr(0, 14)},
        {"not BM", "XY" + good.Bytes().substr(2)},
        {"huge width", with([](DibFile& f) { f.width = 0x7FFFFFFF; })},
        {"huge height", with([](DibFile& f) { f.height = 0x7FFFFFFF; })},
        {"lowest height", with([](DibFile& f) { f.height = INT32_MIN; })},
        {"negative width", with([](DibFile& f) { f.width = -4; })},
        {"zero width", with([](DibFile& f) { f.width = 0; })},
        {"large but plausible size", with([](DibFile& f) { f.width = 4000, f.height = 4000; })},
        {"colour count beyond the file", with([](DibFile& f) { f.clrUsed = 0x40000000; })},
        {"colour count just beyond the file", with([](DibFile& f) { f.clrUsed = 259; })},
        {"pixel offset beyond the file", with([](DibFile& f) { f.pixelOffset = 0xFFFFFFF0; })},
        {"pixel offset leaves too few bytes", with([](DibFile& f) { f.pixelOffset = 14 + 40 + 1024 + 4; })},
        {"truncated pixels", with([](DibFile& f) { f.pixels.pop_back(); })},
        {"image size beyond the file", with([](DibFile& f) { f.sizeImage = 9; })},
        {"information header beyond the file", with([](DibFile& f) { f.infoSize = 0x7FFFFFFF; })},
        {"information header too short", with([](DibFile& f) { f.infoSize = 12; })},
        {"run-length compressed", with([](DibFile& f) { f.compression = 1; })},
        {"bit fields at 8 bits", with([](DibFile& f) { f.compression = 3; })},
        {"two bits per pixel", with([](DibFile& f) { f.bitCount = 2; })},
        {"two planes", with([](DibFile& f) { f.planes = 2; })},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReadDibFile(Write("lying.bmp", c.bytes)).has_value());
    }
    EXPECT_FALSE(ReadDibFile((folder_.Path() / "missing.bmp").string()).has_value());
    EXPECT_TRUE(host_.Messages().empty());
}

// The three masks travel in the table field, since they occupy the same place in the file. They
// must be skipped and not read as pixels, and the pixels must not be rearranged to suit them.
TEST_F(BitmapFileTest, ReadsBitFieldPixelsAsTheyAre)
{
    DibFile file;
    file.width = 2;
    file.height = 1;
    file.bitCount = 32;
    file.compression = 3;
    file.table = {0x00FF0000, 0x0000FF00, 0x000000FF}; // the masks follow a 40-byte header
    file.pixels = Pattern(8, 4);

    const auto bitmap = ReadDibFile(Write("fields.bmp", file.Bytes()));

    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(RowOf(*bitmap, 0), file.pixels);
}

// The pattern also fills the row padding, so a writer that drops or clears it is noticed. The
// palette starts at 0x010000 instead of black, which sets its first entry apart from one never
// filled in.
platform::Bitmap MakeBitmap(int width, int height, int bitsPerPixel)
{
    platform::Bitmap bitmap(width, height, bitsPerPixel);
    const std::string pattern = Pattern(bitmap.Pixels().size(), static_cast<unsigned>(bitsPerPixel));
    bitmap.Pixels().assign(pattern.begin(), pattern.end());
    for (std::size_t i = 0; i < bitmap.Palette().size(); ++i)
        bitmap.Palette()[i] = static_cast<std::uint32_t>(i * 0x030507 + 0x010000) & 0x00FFFFFF;
    return bitmap;
}

TEST_F(BitmapFileTest, WhatIsSavedReadsBackIdentically)
{
    for (const int bitsPerPixel : {1, 4, 8, 16, 24, 32})
    {
        // Width 13 needs padding at most depths, for example 39 bytes stored in 40 at 24 bits,
        // while 64 pixels fill whole multiples of four bytes at all six depths.
        for (const auto& [width, height] : {std::pair{13, 5}, std::pair{1, 1}, std::pair{64, 3}})
        {
            SCOPED_TRACE(testing::Message() << bitsPerPixel << " bits, " << width << "x" << height);
            const platform::Bitmap bitmap = MakeBitmap(width, height, bitsPerPixel);
            const std::string path = (folder_.Path() / "saved.bmp").string();

            ASSERT_TRUE(SaveBitmapFile(bitmap, path));
            const auto read = ReadDibFile(path);

            ASSERT_TRUE(read.has_value());
            EXPECT_TRUE(*read == bitmap);
        }
    }
}

TEST_F(BitmapFileTest, SavedHeadersFollowTheFileLayout)
{
    struct Case
    {
        int bitsPerPixel;
        std::uint32_t colours;
        std::uint32_t pixelOffset;
        std::uint32_t imageSize;
    };
    // 100 x 10 pixels; the image size is (100 + 7) / 8 * 10 * depth, except at
    // one bit where that is less than the ten padded rows of 16 bytes.
    const Case cases[] = {
        {32, 0, 54, 4160},    {24, 0, 54, 3120}, {16, 65536, 54 + 4 * 65536, 2080},
        {8, 256, 1078, 1040}, {4, 16, 118, 520}, {1, 2, 62, 160},
    };
    // The size formula can exceed the real rows: at 8 bits it gives 1040 bytes for ten rows of
    // 100, so 40 zero bytes must follow the pixels. At 4 bits ten rows of 52 bytes match the 520
    // exactly.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bitsPerPixel << " bits");
        const platform::Bitmap bitmap = MakeBitmap(100, 10, c.bitsPerPixel);
        const BitmapInfo info = CreateBitmapInfo(bitmap);
        EXPECT_EQ(info.header.clrUsed, c.colours);
        EXPECT_EQ(info.header.sizeImage, c.imageSize);
        EXPECT_EQ(info.colours.size(), c.colours);

        const auto path = folder_.Path() / "header.bmp";
        ASSERT_TRUE(WriteDibFile(path.string(), info, bitmap));
        const std::string bytes = ReadWholeFile(path);

        // Stops the case here when the length is wrong, as the reads below rely on it.
        ASSERT_EQ(bytes.size(), c.pixelOffset + c.imageSize);
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        // Positions in the file: total size at 2, pixel offset at 10, then the information header
        // from 14 with its own size first, the image size at 34, the colour count at 46 and the
        // colour table from 54.
        EXPECT_EQ(GetU32(bytes, 2), bytes.size());
        EXPECT_EQ(GetU32(bytes, 10), c.pixelOffset);
        EXPECT_EQ(GetU32(bytes, 14), 40u);
        EXPECT_EQ(GetU32(bytes, 34), c.imageSize);
        EXPECT_EQ(GetU32(bytes, 46), c.colours);
        // The palette, black where the bitmap has none, then the rows, then zeros.
        for (std::uint32_t i = 0; i < c.colours; ++i)
        {
            const std::uint32_t expected = i < bitmap.Palette().size() ? bitmap.Palette()[i] : 0;
            ASSERT_EQ(GetU32(bytes, 54 + 4 * i), expected) << "colour " << i;
        }
        const std::string rows(bitmap.Pixels().begin(), bitmap.Pixels().end());
        EXPECT_EQ(bytes.substr(c.pixelOffset, rows.size()), rows);
        EXPECT_EQ(bytes.substr(c.pixelOffset + rows.size()), std::string(c.imageSize - rows.size(), '\0'));
    }
}

TEST_F(BitmapFileTest, WritingFailsWithoutTouchingTheOldFile)
{
    const platform::Bitmap bitmap = MakeBitmap(8, 2, 24);
    const std::string path = Write("old.bmp", "old contents");
    const auto mismatched = [&bitmap](auto change)
    {
        BitmapInfo info = CreateBitmapInfo(bitmap);
        change(info);
        return info;
    };
    // Each entry contradicts the bitmap in one field. Two rows of 8 pixels at 24 bits need 48
    // bytes, so an image size of 47 is one short.
    const BitmapInfo infos[] = {
        mismatched([](BitmapInfo& i) { i.header.width = 9; }),
        mismatched([](BitmapInfo& i) { i.header.bitCount = 32; }),
        mismatched([](BitmapInfo& i) { i.header.compression = 1; }),
        mismatched([](BitmapInfo& i) { i.header.clrUsed = 4; }),
        mismatched([](BitmapInfo& i) { i.header.sizeImage = 47; }),
    };
    for (const BitmapInfo& info : infos)
        EXPECT_FALSE(WriteDibFile(path, info, bitmap));
    // A writer that opened the file before checking the header would already have emptied it.
    EXPECT_EQ(ReadWholeFile(path), "old contents");

    EXPECT_FALSE(SaveBitmapFile(bitmap, (folder_.Path() / "no such folder" / "new.bmp").string()));
}

} // namespace
