#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Builds the bytes of a small elevation GeoTIFF: header, the image's rows
// (one strip each), the strip offsets, the pixel scale and tie point, then
// the directory. Each field can be bent to make a file the import refuses.
struct GeoTiffFixture
{
    std::uint32_t width = 4;
    std::uint32_t height = 3;
    // Degrees per sample, and the longitude and latitude of the first one.
    double scaleX = 0.001;
    double scaleY = 0.001;
    double tieLongitude = -1.5;
    double tieLatitude = 51.5;
    double tieI = 0.0;
    std::function<std::int16_t(std::uint32_t row, std::uint32_t column)> sample = [](std::uint32_t r, std::uint32_t c)
    { return static_cast<std::int16_t>(100 * r + c); };

    std::string byteOrder = "II";
    std::uint16_t magic = 42;
    // Written as tags 258, 259, 277 and 278 when not 0.
    std::uint16_t bitsPerSample = 16;
    std::uint16_t compression = 1;
    std::uint16_t samplesPerPixel = 1;
    std::uint32_t rowsPerStrip = 1;
    // An entry of strip offsets fewer than the rows, or one row pointing
    // past the end of the file.
    std::uint32_t stripCount = 0; // 0: one per row
    bool lastStripBeyondFile = false;
    std::vector<std::uint16_t> extraTags;

    std::string Bytes() const
    {
        std::string out(8, '\0');
        const auto put16 = [&](std::uint16_t v) { out.append({char(v & 0xFF), char(v >> 8)}); };
        const auto put32 = [&](std::uint32_t v) { put16(std::uint16_t(v & 0xFFFF)), put16(std::uint16_t(v >> 16)); };
        const auto putDouble = [&](double d)
        {
            const auto bits = std::bit_cast<std::uint64_t>(d);
            put32(std::uint32_t(bits)), put32(std::uint32_t(bits >> 32));
        };
        std::vector<std::uint32_t> strips;
        for (std::uint32_t r = 0; r < height; ++r)
        {
            strips.push_back(std::uint32_t(out.size()));
            for (std::uint32_t c = 0; c < width; ++c)
                put16(std::uint16_t(sample(r, c)));
        }
        const std::uint32_t count = stripCount != 0 ? stripCount : height;
        if (lastStripBeyondFile)
            strips.back() = 0x7FFFFFF0u;
        const auto offsets = std::uint32_t(out.size());
        for (std::uint32_t i = 0; i < count; ++i)
            put32(strips[i % strips.size()]);
        const auto scale = std::uint32_t(out.size());
        putDouble(scaleX), putDouble(scaleY), putDouble(0.0);
        const auto tie = std::uint32_t(out.size());
        putDouble(tieI), putDouble(0.0), putDouble(0.0), putDouble(tieLongitude), putDouble(tieLatitude),
            putDouble(0.0);

        struct Entry
        {
            std::uint16_t tag, type;
            std::uint32_t count, value;
        };
        std::vector<Entry> entries = {{256, 4, 1, width}, {257, 4, 1, height}};
        if (bitsPerSample != 0)
            entries.push_back({258, 3, 1, bitsPerSample});
        if (compression != 0)
            entries.push_back({259, 3, 1, compression});
        entries.push_back({262, 3, 1, 1});
        entries.push_back({273, 4, count, count == 1 ? strips[0] : offsets});
        if (samplesPerPixel != 0)
            entries.push_back({277, 3, 1, samplesPerPixel});
        if (rowsPerStrip != 0)
            entries.push_back({278, 4, 1, rowsPerStrip});
        entries.push_back({33550, 12, 3, scale});
        entries.push_back({33922, 12, 6, tie});
        for (const std::uint16_t tag : extraTags)
            entries.push_back({tag, 3, 1, 0});
        const auto directory = std::uint32_t(out.size());
        put16(std::uint16_t(entries.size()));
        for (const Entry& e : entries)
            put16(e.tag), put16(e.type), put32(e.count), put32(e.value);
        put32(0);

        out[0] = byteOrder[0];
        out[1] = byteOrder[1];
        out[2] = char(magic & 0xFF);
        out[3] = char(magic >> 8);
        for (int i = 0; i < 4; ++i)
            out[4 + i] = char(directory >> (8 * i));
        return out;
    }
};
