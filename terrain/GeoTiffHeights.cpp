/*
 * Opens a TIFF of 16-bit samples, checks its layout once and then reads parts of rows on demand.
 * The constructor goes from the header to the directory, gathers the entries it needs, and checks
 * the image size, the georeference and where each row lies; on failure it closes the descriptor
 * and throws. ReadRow later finds its row through StripOffset. Both they and the constructor fetch
 * bytes through Read, which holds each request to the file size taken at opening.
 */
#include "terrain/GeoTiffHeights.h"

#include "platform/core/Strings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The tags read, and those that elevation tiles carry without the import
// needing them.
enum Tag : std::uint16_t
{
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    Photometric = 262,
    StripOffsets = 273,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    StripByteCounts = 279,
    PlanarConfiguration = 284,
    SampleFormat = 339,
    ModelPixelScale = 33550,
    ModelTiePoint = 33922,
    GeoKeyDirectory = 34735,
    GeoAsciiParams = 34737,
    NoData = 42113,
};

// TIFF's field type codes for 16-bit and 32-bit unsigned integers.
constexpr std::uint16_t ShortType = 3;
constexpr std::uint16_t LongType = 4;

// Put together byte by byte, so the result depends neither on the machine's byte order nor on the
// alignment of p. The bytes 0x2A 0x00 give 42.
std::uint16_t Little16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t Little32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

double LittleDouble(const unsigned char* p)
{
    const std::uint64_t bits = static_cast<std::uint64_t>(Little32(p)) | static_cast<std::uint64_t>(Little32(p + 4)) << 32;
    return std::bit_cast<double>(bits);
}

// One 12-byte directory entry. The last field holds the value itself when that fits in four bytes
// and otherwise its file offset, so `value` is a number for the image width but a position for the
// pixel scale.
struct Entry
{
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;
    // A short kept in the value field fills its first two bytes.
    std::uint32_t Number() const { return type == ShortType ? value & 0xFFFFu : value; }
};

} // namespace

GeoTiffHeights::GeoTiffHeights(const std::filesystem::path& file)
    : name_(platform::FileNameInText(file.filename().string()))
{
    descriptor_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status{};
    if (descriptor_ < 0 || ::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode))
    {
        // Taken before close and the message building, which may change errno.
        const std::string reason = std::strerror(errno);
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = -1;
        throw DemImportError("Cannot open the DEM file " + platform::FileNameInText(file.string()) + ": " +
                             reason);
    }
    fileSize_ = static_cast<std::uint64_t>(status.st_size);
    // The destructor does not run for a constructor that throws.
    try
    {
        std::array<unsigned char, 8> header{};
        Read(0, header.data(), header.size());
        if (header[0] == 'M' && header[1] == 'M')
            throw DemImportError(name_ + " is stored big-endian: only little-endian GeoTIFF files can be imported.");
        // 42 is the fixed number of a classic TIFF header. BigTIFF has 43 there and lays out its
        // directory differently, so it is refused here too.
        if (header[0] != 'I' || header[1] != 'I' || Little16(&header[2]) != 42)
            throw DemImportError(name_ + " is not a TIFF file.");

        const std::uint32_t directory = Little32(&header[4]);
        std::array<unsigned char, 2> countBytes{};
        Read(directory, countBytes.data(), countBytes.size());
        const std::uint16_t count = Little16(countBytes.data());
        // Summed in 64 bits, so a directory offset near 4 GiB cannot wrap round and pass. The
        // directory is a 2-byte count and 12 bytes an entry: ten entries at offset 8 need a file
        // of at least 130 bytes.
        if (std::uint64_t{directory} + 2 + std::uint64_t{count} * 12 > fileSize_)
            throw DemImportError(name_ + " is damaged: its directory lies outside the file.");
        std::vector<unsigned char> entries(std::size_t{count} * 12);
        Read(std::uint64_t{directory} + 2, entries.data(), entries.size());

        // Gathered first and used after the loop, since the later checks need several entries
        // together whatever their order. If a tag is repeated, the last one counts.
        std::optional<Entry> widthEntry, heightEntry, offsetsEntry, scaleEntry, tieEntry;
        for (std::size_t i = 0; i < count; ++i)
        {
            const unsigned char* p = &entries[i * 12];
            const Entry entry{Little16(p), Little16(p + 2), Little32(p + 4), Little32(p + 8)};
            switch (entry.tag)
            {
            case ImageWidth:
                widthEntry = entry;
                break;
            case ImageLength:
                heightEntry = entry;
                break;
            case StripOffsets:
                offsetsEntry = entry;
                break;
            case ModelPixelScale:
                scaleEntry = entry;
                break;
            case ModelTiePoint:
                tieEntry = entry;
                break;
            case BitsPerSample:
                if (entry.count != 1 || entry.Number() != 16)
                    throw DemImportError(name_ + " does not hold 16-bit samples.");
                break;
            case Compression:
                if (entry.Number() != 1)
                    throw DemImportError(name_ + " is compressed: only uncompressed GeoTIFF files can be imported.");
                break;
            case SamplesPerPixel:
                if (entry.Number() != 1)
                    throw DemImportError(name_ + " holds more than one sample per pixel.");
                break;
            case RowsPerStrip:
                if (entry.Number() != 1)
                    throw DemImportError(name_ + " stores more than one row per strip.");
                break;
            // Known tags whose values are not looked at; they are listed to keep them out of the
            // unknown tags.
            case Photometric:
            case StripByteCounts:
            case PlanarConfiguration:
            case SampleFormat:
            case GeoKeyDirectory:
            case GeoAsciiParams:
            case NoData:
                break;
            default:
                unknownTags_.push_back(entry.tag);
                break;
            }
        }
        if (!widthEntry || !heightEntry || !offsetsEntry || !scaleEntry || !tieEntry)
            throw DemImportError(name_ + " lacks the image size, the strip offsets, the pixel scale or the tie point.");
        width_ = widthEntry->Number();
        height_ = heightEntry->Number();
        if (width_ == 0 || height_ == 0)
            throw DemImportError(name_ + " holds no samples.");
        // Rows whose strips all point at the same bytes would pass the
        // checks below while the import made a point of every sample.
        if (std::uint64_t{width_} * height_ * 2 > fileSize_)
            throw DemImportError(name_ + " is damaged: its " + std::to_string(width_) + " x " +
                                 std::to_string(height_) + " samples cannot fit in its " +
                                 std::to_string(fileSize_) + " bytes.");
        // One strip per row means as many offsets as rows. The array is read four bytes an offset
        // further down, so an image of several rows must have long offsets.
        if (offsetsEntry->count != height_ || (offsetsEntry->type != LongType && height_ > 1))
            throw DemImportError(name_ + " does not store one strip per row.");
        // Two or more long offsets do not fit in the entry's four bytes, so the value is then the
        // position of their array. A single one is kept in the entry and is the strip's own
        // position.
        stripOffsets_ = offsetsEntry->value;

        // Sized for the tie point's six doubles; the pixel scale fills only the first three.
        std::array<unsigned char, 6 * 8> doubles{};
        Read(scaleEntry->value, doubles.data(), 3 * 8);
        scaleX_ = LittleDouble(&doubles[0]);
        scaleY_ = LittleDouble(&doubles[8]);
        Read(tieEntry->value, doubles.data(), 6 * 8);
        // The tie point is a raster position (x, y, z) followed by the model position it stands
        // for. Bytes 0 to 15 are thus the column and row, and bytes 24 to 39 the longitude and
        // latitude.
        tiedAtOrigin_ = LittleDouble(&doubles[0]) == 0.0 && LittleDouble(&doubles[8]) == 0.0;
        tieLongitude_ = LittleDouble(&doubles[24]);
        tieLatitude_ = LittleDouble(&doubles[32]);
        // Any eight bytes decode to some double, NaN and infinity included, and those would carry
        // on into positions worked out from them.
        if (!std::isfinite(scaleX_) || !std::isfinite(scaleY_) || !std::isfinite(tieLongitude_) ||
            !std::isfinite(tieLatitude_))
            throw DemImportError(name_ + " gives no usable pixel scale or tie point.");

        // Every row's strip lies inside the file: a row is read where its
        // strip says, the whole of it.
        // The offsets are checked a block at a time, in a buffer of one size
        // whatever the image's.
        const std::uint64_t rowBytes = std::uint64_t{width_} * 2;
        // rowBytes is 64-bit, so the sum cannot wrap as two 32-bit numbers could. A row of 3601
        // samples takes 7202 bytes, so a strip at 100000 needs a file of at least 107202 bytes.
        const auto outside = [&](std::uint32_t row, std::uint32_t offset)
        {
            if (offset + rowBytes > fileSize_)
                throw DemImportError(name_ + " is damaged: row " + std::to_string(row) + " lies outside the file.");
        };
        if (height_ == 1)
            outside(0, stripOffsets_);
        constexpr std::uint32_t OffsetsABlock = 1024;
        std::vector<unsigned char> block;
        // With 2500 rows the blocks hold 1024, 1024 and 452 offsets. A single row has no array to
        // read and was checked above.
        for (std::uint32_t first = 0; height_ > 1 && first < height_; first += OffsetsABlock)
        {
            const std::uint32_t count = std::min(OffsetsABlock, height_ - first);
            block.resize(std::size_t{count} * 4);
            Read(std::uint64_t{stripOffsets_} + std::uint64_t{first} * 4, block.data(), block.size());
            for (std::uint32_t i = 0; i < count; ++i)
                outside(first + i, Little32(&block[std::size_t{i} * 4]));
        }
    }
    catch (...)
    {
        ::close(descriptor_);
        // Passed on unchanged, so the caller gets the first reason. Catching everything also
        // closes the descriptor when a buffer cannot be allocated.
        throw;
    }
}

// Runs only for an object whose constructor finished, so the descriptor is open; with copying
// deleted, no second object closes it too.
GeoTiffHeights::~GeoTiffHeights()
{
    ::close(descriptor_);
}

void GeoTiffHeights::Read(std::uint64_t offset, void* data, std::size_t size) const
{
    // Compared by subtraction because offset + size could wrap; the first test keeps the
    // subtraction from going below zero.
    if (offset > fileSize_ || size > fileSize_ - offset)
        throw DemImportError(name_ + " is damaged: it ends before its data.");
    auto* bytes = static_cast<unsigned char*>(data);
    while (size > 0)
    {
        // pread may return fewer bytes than asked, so the loop moves on by what came. It takes its
        // own offset and leaves the descriptor's file position alone.
        const ssize_t got = ::pread(descriptor_, bytes, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the end of the file although the size at opening promised more, and errno
        // says nothing in that case.
        if (got <= 0)
            throw DemImportError("Cannot read " + name_ + ": " + (got < 0 ? std::strerror(errno) : "it is shorter than it was"));
        bytes += got;
        offset += static_cast<std::uint64_t>(got);
        size -= static_cast<std::size_t>(got);
    }
}

// Looks the offset up in the file on each call instead of keeping the array in memory. With the
// array at 1000, row 5 has its offset at byte 1020.
std::uint32_t GeoTiffHeights::StripOffset(std::uint32_t row) const
{
    if (height_ == 1)
        return stripOffsets_;
    std::array<unsigned char, 4> bytes{};
    Read(std::uint64_t{stripOffsets_} + std::uint64_t{row} * 4, bytes.data(), bytes.size());
    return Little32(bytes.data());
}

// Takes one read for the strip's position, if there are several rows, and one for the samples.
// Column 100 starts 200 bytes into the strip. `samples` must have room for `count` values.
void GeoTiffHeights::ReadRow(std::uint32_t row, std::uint32_t first, std::uint32_t count, std::int16_t* samples) const
{
    std::vector<unsigned char> bytes(std::size_t{count} * 2);
    Read(std::uint64_t{StripOffset(row)} + std::uint64_t{first} * 2, bytes.data(), bytes.size());
    // The cast brings back the sign: the bytes 0x00 0x80 make 0x8000, which becomes -32768 and so
    // falls under VoidBelow.
    for (std::uint32_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(Little16(&bytes[std::size_t{i} * 2]));
}
