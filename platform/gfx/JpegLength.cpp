#include "platform/gfx/ImageDecoders.h"

#include <algorithm>
#include <array>

namespace platform::gfx
{

namespace
{

constexpr std::size_t MostJpegComponents = 4;
constexpr std::uint8_t StartOfScan = 0xDA;
constexpr std::uint8_t EndOfImage = 0xD9;

struct JpegFrame
{
    unsigned width = 0;
    unsigned height = 0;
    bool arithmetic = false;
    std::array<std::uint8_t, MostJpegComponents> ids{};
    std::array<std::uint8_t, MostJpegComponents> horizontal{};
    std::array<std::uint8_t, MostJpegComponents> vertical{};
    std::size_t components = 0;
};

bool IsFrameMarker(std::uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// A marker without a segment: a restart, or one for temporary use.
bool StandsAlone(std::uint8_t marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// The marker the decoder comes to next from `at`, `at` left past it; 0 at
// the end of the file. It passes over whatever comes before a 0xFF (stray
// bytes, which it warns of), fill bytes of 0xFF and a stuffed 0xFF 0x00.
std::uint8_t NextMarker(std::span<const std::uint8_t> bytes, std::size_t& at)
{
    for (;;)
    {
        while (at < bytes.size() && bytes[at] != 0xFF)
            ++at;
        while (at < bytes.size() && bytes[at] == 0xFF)
            ++at;
        if (at == bytes.size())
            return 0;
        const std::uint8_t marker = bytes[at++];
        if (marker != 0)
            return marker;
    }
}

// Reads the frame header of `length` bytes at `at`.
bool ReadFrame(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t length, std::uint8_t marker,
               JpegFrame& frame)
{
    if (length < 6)
        return false;
    frame.height = BigEndianWord(bytes, at + 1);
    frame.width = BigEndianWord(bytes, at + 3);
    frame.components = bytes[at + 5];
    frame.arithmetic = marker >= 0xC9;
    if (frame.components == 0 || frame.components > MostJpegComponents || length < 6 + 3 * frame.components)
        return false;
    for (std::size_t c = 0; c < frame.components; ++c)
    {
        frame.ids[c] = bytes[at + 6 + 3 * c];
        const std::uint8_t sampling = bytes[at + 7 + 3 * c];
        frame.horizontal[c] = sampling >> 4;
        frame.vertical[c] = sampling & 0x0F;
        if (frame.horizontal[c] == 0 || frame.vertical[c] == 0)
            return false;
    }
    return true;
}

// The 8 x 8 blocks of component `c`, at its own sampling.
std::uint64_t ComponentBlocks(const JpegFrame& frame, std::size_t c)
{
    const unsigned mostHorizontal = *std::max_element(frame.horizontal.begin(), frame.horizontal.end());
    const unsigned mostVertical = *std::max_element(frame.vertical.begin(), frame.vertical.end());
    const std::uint64_t width =
        (std::uint64_t{frame.width} * frame.horizontal[c] + mostHorizontal - 1) / mostHorizontal;
    const std::uint64_t height =
        (std::uint64_t{frame.height} * frame.vertical[c] + mostVertical - 1) / mostVertical;
    return (width + 7) / 8 * ((height + 7) / 8);
}

// The 8 x 8 blocks of every component.
std::uint64_t Blocks(const JpegFrame& frame)
{
    std::uint64_t blocks = 0;
    for (std::size_t c = 0; c < frame.components; ++c)
        blocks += ComponentBlocks(frame, c);
    return blocks;
}

// The blocks of the components named by the scan header of `length` bytes
// at `at`.
std::uint64_t ScanBlocks(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t length,
                         const JpegFrame& frame)
{
    const std::size_t named = length > 0 ? bytes[at] : 0;
    std::uint64_t blocks = 0;
    for (std::size_t n = 0; n < named && 1 + 2 * n < length; ++n)
    {
        for (std::size_t c = 0; c < frame.components; ++c)
        {
            if (frame.ids[c] == bytes[at + 1 + 2 * n])
                blocks += ComponentBlocks(frame, c);
        }
    }
    return blocks;
}

// The entropy-coded bytes of the scan that begins at `at`, which then passes
// them: everything up to a marker other than a restart.
std::uint64_t SkipScanData(std::span<const std::uint8_t> bytes, std::size_t& at)
{
    const std::size_t start = at;
    while (at + 1 < bytes.size())
    {
        if (bytes[at] == 0xFF && bytes[at + 1] != 0x00 && (bytes[at + 1] < 0xD0 || bytes[at + 1] > 0xD7))
            break;
        ++at;
    }
    if (at + 1 >= bytes.size())
        at = bytes.size();
    return at - start;
}

} // namespace

bool JpegHoldsItsPixels(std::span<const std::uint8_t> bytes)
{
    JpegFrame frame;
    bool framed = false;
    std::uint64_t data = 0;
    std::uint64_t scanned = 0;
    std::size_t at = 2;
    for (std::uint8_t marker = NextMarker(bytes, at); marker != 0 && marker != EndOfImage;
         marker = NextMarker(bytes, at))
    {
        if (StandsAlone(marker))
            continue;
        if (bytes.size() - at < 2 || BigEndianWord(bytes, at) < 2 ||
            BigEndianWord(bytes, at) > bytes.size() - at)
            return false;
        const std::size_t length = BigEndianWord(bytes, at);
        if (IsFrameMarker(marker))
        {
            // The decoder takes the first frame and refuses the file at a
            // second one, after it has decoded the first's pixels.
            if (framed || !ReadFrame(bytes, at + 2, length - 2, marker, frame) ||
                !WithinImageLimits(frame.width, frame.height))
                return false;
            framed = true;
        }
        if (marker == StartOfScan)
        {
            // The decoder refuses a scan before the frame.
            if (!framed)
                return false;
            scanned += ScanPixels(std::uint64_t{frame.width} * frame.height,
                                  ScanBlocks(bytes, at + 2, length - 2, frame), Blocks(frame));
        }
        at += length;
        if (marker == StartOfScan)
            data += SkipScanData(bytes, at);
    }
    if (!framed)
        return false;
    // A Huffman code is a bit at the least, and every block of a component
    // has one for its average at the least. Arithmetic coding packs a plain
    // picture into less than that: its data is held to the pixels it makes
    // and to those its scans go over, each scan going over them again.
    const std::uint64_t pixels = std::uint64_t{frame.width} * frame.height;
    if (frame.arithmetic)
        return ArithmeticDataGives(pixels, std::max(pixels, scanned), data);
    return Blocks(frame) <= data * 8;
}

} // namespace platform::gfx
