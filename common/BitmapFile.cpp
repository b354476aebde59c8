/*
 * Reads .bmp files into platform::Bitmap and writes them back. Reading maps the file, parses both
 * headers, does its bounds arithmetic in 64 bits and only then allocates the bitmap and copies
 * palette and rows. Saving runs the other way: CreateBitmapInfo derives a header from the bitmap,
 * then WriteDibFile checks that the two agree, builds the whole file in memory and hands it over
 * for replacement. Header fields go through the Get and Put helpers in little-endian order, so
 * struct padding and host byte order play no part.
 */
#include "common/BitmapFile.h"

#include "platform/core/Host.h"
#include "platform/core/MappedFile.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

namespace
{

constexpr std::uint16_t FileType = 0x4D42; // "BM"
constexpr std::uint64_t FileHeaderSize = 14;
constexpr std::uint64_t InfoHeaderSize = 40;
constexpr std::uint32_t CompressionRgb = 0;
constexpr std::uint32_t CompressionBitFields = 3;
constexpr std::uint64_t BitFieldMasksSize = 12;

std::uint16_t GetU16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t GetU32(const unsigned char* bytes)
{
    // Each byte is widened before its shift, so a top byte of 0x80 or more is not shifted into the
    // sign bit of an int.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::int32_t GetI32(const unsigned char* bytes)
{
    return static_cast<std::int32_t>(GetU32(bytes));
}

void PutU16(std::string& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void PutU32(std::string& out, std::uint32_t value)
{
    // Low byte first: 0x00000436 goes out as 36 04 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutI32(std::string& out, std::int32_t value)
{
    PutU32(out, static_cast<std::uint32_t>(value));
}

// Picks the fields from their fixed file offsets. The caller must have checked that 40 bytes can
// be read.
BitmapInfoHeader ParseInfoHeader(const unsigned char* bytes)
{
    BitmapInfoHeader header;
    header.size = GetU32(bytes);
    header.width = GetI32(bytes + 4);
    header.height = GetI32(bytes + 8);
    header.planes = GetU16(bytes + 12);
    header.bitCount = GetU16(bytes + 14);
    header.compression = GetU32(bytes + 16);
    header.sizeImage = GetU32(bytes + 20);
    header.xPelsPerMeter = GetI32(bytes + 24);
    header.yPelsPerMeter = GetI32(bytes + 28);
    header.clrUsed = GetU32(bytes + 32);
    header.clrImportant = GetU32(bytes + 36);
    return header;
}

bool IsReadableCompression(const BitmapInfoHeader& header)
{
    if (header.compression == CompressionRgb)
        return true;
    // Bit fields at any other depth, 24 included, are refused.
    return header.compression == CompressionBitFields && (header.bitCount == 16 || header.bitCount == 32);
}

// Every size and offset in the headers is checked against the file before it
// is used: a file that claims more than it holds is no picture.
std::optional<platform::Bitmap> ParseDib(const unsigned char* data, std::uint64_t fileSize)
{
    // The size test comes first because the fixed offsets read from here on reach up to byte 54.
    if (fileSize < FileHeaderSize + InfoHeaderSize || GetU16(data) != FileType)
        return std::nullopt;
    const std::uint32_t pixelOffsetField = GetU32(data + 10);
    const BitmapInfoHeader header = ParseInfoHeader(data + FileHeaderSize);

    // Later header versions (108 and 124 bytes) begin with the same 40 bytes.
    if (header.size < InfoHeaderSize || FileHeaderSize + header.size > fileSize)
        return std::nullopt;
    const bool topDown = header.height < 0;
    // Negating in 64 bits keeps a height of -2^31 from overflowing.
    const std::int64_t rows = topDown ? -static_cast<std::int64_t>(header.height) : header.height;
    if (header.planes != 1 || !IsReadableCompression(header) ||
        !platform::Bitmap::IsValidFormat(header.width, rows, header.bitCount))
        return std::nullopt;

    std::uint64_t tableStart = FileHeaderSize + header.size;
    // Only the 40-byte header has its three masks after it; longer headers hold them inside, where
    // header.size already covers them.
    if (header.compression == CompressionBitFields && header.size == InfoHeaderSize)
        tableStart += BitFieldMasksSize;
    // Zero in clrUsed means a full table at palette depths. At 8 bits after a 40-byte header that
    // is 256 entries, so the table runs from byte 54 to 54 + 1024 = 1078. Above 8 bits zero means
    // no table.
    std::uint64_t tableEntries = header.clrUsed;
    if (tableEntries == 0 && header.bitCount <= 8)
        tableEntries = std::uint64_t{1} << header.bitCount;
    const std::uint64_t tableEnd = tableStart + 4 * tableEntries;
    if (tableEnd > fileSize)
        return std::nullopt;

    // Pixels normally follow the table; writers that leave a gap say so in
    // the file header, and an offset pointing into the headers is ignored.
    const std::uint64_t pixelOffset = std::max<std::uint64_t>(pixelOffsetField, tableEnd);
    const std::size_t stride = platform::Bitmap::RowStrideFor(header.width, header.bitCount);
    const std::uint64_t pixelBytes = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(rows);
    // The first test must precede the subtractions, which are unsigned and would wrap for an
    // offset past the end. A sizeImage of zero passes; one larger than the bytes left is refused.
    if (pixelOffset > fileSize || fileSize - pixelOffset < pixelBytes ||
        fileSize - pixelOffset < header.sizeImage)
        return std::nullopt;

    std::optional<platform::Bitmap> bitmap;
    try
    {
        // Allocation waits until the file is known to hold all the rows, so a short file claiming
        // huge dimensions is turned away before memory is asked for.
        bitmap.emplace(header.width, static_cast<int>(rows), header.bitCount);
    }
    catch (const std::bad_alloc&)
    {
        platform::ShowMessage(platform::Format("DIB Error %d", ENOMEM));
        return std::nullopt;
    }

    std::vector<std::uint32_t>& palette = bitmap->Palette();
    // The table may be longer or shorter than the palette; the smaller count bounds both the reads
    // and the writes.
    const std::size_t colours =
        static_cast<std::size_t>(std::min<std::uint64_t>(tableEntries, palette.size()));
    for (std::size_t i = 0; i < colours; ++i)
        palette[i] = GetU32(data + tableStart + 4 * i) & 0x00FFFFFF;

    const unsigned char* pixels = data + pixelOffset;
    for (std::int64_t y = 0; y < rows; ++y)
    {
        // Row 0 of the bitmap is the bottom one, so top-down files are flipped: of three rows, y =
        // 0 takes source row 2 and y = 2 takes row 0.
        const std::int64_t source = topDown ? rows - 1 - y : y;
        std::memcpy(bitmap->Row(static_cast<int>(y)), pixels + static_cast<std::uint64_t>(source) * stride,
                    stride);
    }
    return bitmap;
}

} // namespace

std::optional<platform::Bitmap> ReadDibFile(const std::string& path)
{
    // The mapping only has to last for this call, because ParseDib copies palette and pixels out
    // of it.
    platform::MappedFile file;
    if (file.Open(path) != platform::MapStatus::Ok)
        return std::nullopt;
    return ParseDib(reinterpret_cast<const unsigned char*>(file.Data()), file.Size());
}

BitmapInfo CreateBitmapInfo(const platform::Bitmap& bitmap)
{
    const int depth = bitmap.BitsPerPixel();
    BitmapInfo info;
    info.header.width = bitmap.Width();
    info.header.height = bitmap.Height();
    info.header.planes = 1;
    info.header.bitCount = static_cast<std::uint16_t>(depth);
    info.header.compression = CompressionRgb;
    // A 16-bit bitmap gets a table too, of 65536 entries; at 24 and 32 bits clrUsed stays zero and
    // no table is written.
    if (depth < 24)
        info.header.clrUsed = std::uint32_t{1} << depth;
    // The bitmap's size limit keeps this below 2^31.
    const std::uint64_t ruleSize = (static_cast<std::uint64_t>(bitmap.Width()) + 7) / 8 *
                                   static_cast<std::uint64_t>(bitmap.Height()) *
                                   static_cast<std::uint64_t>(depth);
    info.header.sizeImage =
        static_cast<std::uint32_t>(std::max<std::uint64_t>(ruleSize, bitmap.Pixels().size()));

    // WriteDibFile refuses an info whose colours and clrUsed disagree, so the table is sized from
    // clrUsed first and filled from the palette afterwards.
    info.colours.assign(info.header.clrUsed, 0);
    const std::size_t known = std::min(info.colours.size(), bitmap.Palette().size());
    std::copy_n(bitmap.Palette().begin(), known, info.colours.begin());
    return info;
}

bool WriteDibFile(const std::string& path, const BitmapInfo& info, const platform::Bitmap& bitmap)
{
    const BitmapInfoHeader& header = info.header;
    // The pixels are written straight from the bitmap, so the header has to match it exactly. A
    // sizeImage below the pixel size would make the final resize cut rows off.
    if (header.size != InfoHeaderSize || header.width != bitmap.Width() || header.height != bitmap.Height() ||
        header.planes != 1 || header.bitCount != bitmap.BitsPerPixel() ||
        header.compression != CompressionRgb || info.colours.size() != header.clrUsed ||
        header.sizeImage < bitmap.Pixels().size())
        return false;

    const std::uint64_t pixelOffset = FileHeaderSize + InfoHeaderSize + 4 * std::uint64_t{header.clrUsed};
    const std::uint64_t fileSize = pixelOffset + header.sizeImage;
    // The file header stores the total size in 32 bits.
    if (fileSize > std::numeric_limits<std::uint32_t>::max())
        return false;

    std::string bytes;
    try
    {
        // Reserving the full size lets the appends below share one allocation; if memory runs out,
        // the function returns before the file at path is touched.
        bytes.reserve(static_cast<std::size_t>(fileSize));
        PutU16(bytes, FileType);
        PutU32(bytes, static_cast<std::uint32_t>(fileSize));
        PutU16(bytes, 0);
        PutU16(bytes, 0);
        PutU32(bytes, static_cast<std::uint32_t>(pixelOffset));

        PutU32(bytes, header.size);
        PutI32(bytes, header.width);
        PutI32(bytes, header.height);
        PutU16(bytes, header.planes);
        PutU16(bytes, header.bitCount);
        PutU32(bytes, header.compression);
        PutU32(bytes, header.sizeImage);
        PutI32(bytes, header.xPelsPerMeter);
        PutI32(bytes, header.yPelsPerMeter);
        PutU32(bytes, header.clrUsed);
        PutU32(bytes, header.clrImportant);
        for (const std::uint32_t colour : info.colours)
            PutU32(bytes, colour & 0x00FFFFFF);

        const std::vector<std::uint8_t>& pixels = bitmap.Pixels();
        bytes.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
        // Pads up to sizeImage. A 10 by 2 picture at 24 bits gets an image size of 2 * 2 * 24 = 96
        // bytes, but its two padded rows take 64, so 32 zero bytes follow.
        bytes.resize(static_cast<std::size_t>(fileSize), '\0');
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return platform::ReplaceFileContents(path, bytes);
}

bool SaveBitmapFile(const platform::Bitmap& bitmap, const std::string& path)
{
    return WriteDibFile(path, CreateBitmapInfo(bitmap), bitmap);
}
