#include "platform/gfx/ImageDecoders.h"

namespace platform::gfx
{

namespace
{

constexpr std::size_t TgaHeaderBytes = 18;
// A run-length packet gives at most this many pixels for its count byte and
// one pixel value.
constexpr std::uint64_t PixelsAPacket = 128;

} // namespace

bool TgaHoldsItsPixels(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < TgaHeaderBytes)
        return false;
    const unsigned idLength = bytes[0];
    const bool indexed = bytes[1] != 0;
    const bool runLength = bytes[2] >= 8;
    const unsigned paletteStart = LittleEndianWord(bytes, 3);
    const unsigned paletteLength = LittleEndianWord(bytes, 5);
    const unsigned paletteBits = bytes[7];
    const std::uint64_t pixels = std::uint64_t{LittleEndianWord(bytes, 12)} * LittleEndianWord(bytes, 14);
    const unsigned pixelBits = bytes[16];
    // An indexed pixel is its palette index; other pixels are their colour.
    const std::uint64_t pixelBytes = indexed ? (pixelBits == 8 ? 1 : 2) : (pixelBits + 7) / 8;
    std::uint64_t needed = TgaHeaderBytes + idLength;
    if (indexed)
        needed += paletteStart + std::uint64_t{paletteLength} * ((paletteBits + 7) / 8);
    needed +=
        runLength ? (pixels + PixelsAPacket - 1) / PixelsAPacket * (1 + pixelBytes) : pixels * pixelBytes;
    return needed <= bytes.size();
}

} // namespace platform::gfx
