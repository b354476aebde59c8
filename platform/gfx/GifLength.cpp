#include "platform/gfx/ImageDecoders.h"

#include <optional>

namespace platform::gfx
{

namespace
{

constexpr std::size_t GifHeaderBytes = 13;
constexpr std::size_t GifFrameHeaderBytes = 10;
// A code of at most 12 bits gives at most one string of the 4096-entry
// table, which is at most 4096 pixels long: 4096 pixels for 1.5 bytes.
constexpr std::uint64_t MostPixelsPerThreeBytes = 8192;

std::size_t ColourTableBytes(std::uint8_t flags)
{
    return (flags & 0x80) != 0 ? std::size_t{3} << ((flags & 7) + 1) : 0;
}

// The bytes of the data sub-blocks from `at` to their end, which `at` then
// passes; nothing when the file ends before them.
std::optional<std::uint64_t> SkipSubBlocks(std::span<const std::uint8_t> bytes, std::size_t& at)
{
    std::uint64_t data = 0;
    while (at < bytes.size())
    {
        const std::size_t length = bytes[at++];
        if (length == 0)
            return data;
        if (length > bytes.size() - at)
            return std::nullopt;
        data += length;
        at += length;
    }
    return std::nullopt;
}

} // namespace

bool GifHoldsItsPixels(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < GifHeaderBytes)
        return false;
    const std::uint64_t pixels = std::uint64_t{LittleEndianWord(bytes, 6)} * LittleEndianWord(bytes, 8);
    std::size_t at = GifHeaderBytes + ColourTableBytes(bytes[10]);
    // Extensions come before the first frame; the file ends without one.
    while (at < bytes.size() && bytes[at] == 0x21)
    {
        at += 2;
        if (at > bytes.size() || !SkipSubBlocks(bytes, at))
            return false;
    }
    if (at >= bytes.size() || bytes[at] != 0x2C || bytes.size() - at < GifFrameHeaderBytes)
        return false;
    at += GifFrameHeaderBytes + ColourTableBytes(bytes[at + 9]) + 1; // and the code size
    if (at > bytes.size())
        return false;
    // The frame is drawn on the whole screen, which its codes must cover.
    const std::optional<std::uint64_t> data = SkipSubBlocks(bytes, at);
    return data && pixels * 3 <= *data * MostPixelsPerThreeBytes;
}

} // namespace platform::gfx
