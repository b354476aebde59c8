/*
 * Copies a canvas's top-down RGB pixels into a 24-bit bitmap, reversing row order and channel
 * order, and returns the file writer's result.
 */
#include "tools/CanvasBitmap.h"

#include "common/BitmapFile.h"
#include "platform/core/Bitmap.h"
#include "platform/draw2d/Canvas.h"

#include <cstdint>
#include <vector>

bool SaveCanvasAsBitmap(const platform::Canvas& canvas, const std::filesystem::path& path)
{
    const int width = canvas.GetWidth();
    const int height = canvas.GetHeight();
    const std::vector<std::uint8_t> pixels = canvas.GetRgbPixels();
    platform::Bitmap bitmap(width, height, 24);
    for (int y = 0; y < height; ++y)
    {
        // Rows are stored bottom up.
        std::uint8_t* row = bitmap.Row(height - 1 - y);
        for (int x = 0; x < width; ++x)
        {
            // Canvas rows are packed without padding: at width 39, pixel (2, 1) starts at byte (39
            // + 2) * 3 = 123.
            const std::uint8_t* rgb = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            // Windows bitmaps keep blue first, so red goes last.
            row[x * 3] = rgb[2];
            row[x * 3 + 1] = rgb[1];
            row[x * 3 + 2] = rgb[0];
        }
    }
    return SaveBitmapFile(bitmap, path.string());
}
