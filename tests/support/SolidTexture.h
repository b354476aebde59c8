#pragma once

#include "common/BitmapFile.h"

#include <cstdint>
#include <filesystem>

// An 8 x 8 texture of one colour (0xRRGGBB) as a 24-bit BMP file.
inline bool WriteSolidTexture(const std::filesystem::path& file, std::uint32_t rgb)
{
    platform::Bitmap bitmap(8, 8, 24);
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            std::uint8_t* pixel = bitmap.Row(y) + 3 * x;
            pixel[0] = rgb & 0xFF;
            pixel[1] = (rgb >> 8) & 0xFF;
            pixel[2] = (rgb >> 16) & 0xFF;
        }
    }
    return SaveBitmapFile(bitmap, file.string());
}
