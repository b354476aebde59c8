#include "platform/gfx/ImageDecoders.h"

namespace platform::gfx
{

namespace
{

constexpr std::size_t SignatureBytes = 8;
constexpr std::size_t ChunkFrameBytes = 12; // length, type and checksum

std::uint32_t BigEndianLong(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

bool IsChunk(std::span<const std::uint8_t> bytes, std::size_t at, const char* type)
{
    return bytes[at + 4] == type[0] && bytes[at + 5] == type[1] && bytes[at + 6] == type[2] &&
           bytes[at + 7] == type[3];
}

unsigned PngChannels(std::uint8_t colourType)
{
    switch (colourType)
    {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1; // grey, or palette indices
    }
}

} // namespace

bool PngHoldsItsPixels(std::span<const std::uint8_t> bytes)
{
    std::size_t at = SignatureBytes;
    bool headed = false;
    std::uint64_t pixelBytes = 0;
    std::uint64_t data = 0;
    while (at <= bytes.size() && bytes.size() - at >= ChunkFrameBytes)
    {
        const std::uint32_t length = BigEndianLong(bytes, at);
        if (length > bytes.size() - at - ChunkFrameBytes)
            break;
        if (IsChunk(bytes, at, "IHDR"))
        {
            // The decoder takes the first header and refuses the file at a
            // second one, after it has decoded the first's pixels.
            if (headed || length != 13)
                return false;
            headed = true;
            const std::uint32_t width = BigEndianLong(bytes, at + 8);
            const std::uint32_t height = BigEndianLong(bytes, at + 12);
            if (!WithinImageLimits(width, height))
                return false;
            const std::uint64_t bits =
                std::uint64_t{width} * height * PngChannels(bytes[at + 17]) * bytes[at + 16];
            pixelBytes = (bits + 7) / 8;
        }
        else if (IsChunk(bytes, at, "IDAT"))
        {
            data += length;
        }
        else if (IsChunk(bytes, at, "IEND"))
        {
            break;
        }
        at += ChunkFrameBytes + length;
    }
    // The rows' filter bytes come on top of their pixels.
    return pixelBytes > 0 && pixelBytes <= data * MostInflatedPerDeflatedByte;
}

} // namespace platform::gfx
