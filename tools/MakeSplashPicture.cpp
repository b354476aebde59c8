// Draws the picture the program shows while it starts: a line running
// through green hills under an evening sky, as a JPEG in the program's
// images folder.
// Usage:
//   make_splash_picture <jpeg file>

#include "platform/draw2d/Canvas.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace
{

constexpr int Width = 480;
constexpr int Height = 310;
constexpr int JpegQuality = 90;

std::uint8_t Mix(int from, int to, double t)
{
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
}

void Draw(platform::Canvas& canvas)
{
    // The sky darkens upwards, band by band.
    for (int y = 0; y < Height; y += 2)
    {
        const double t = static_cast<double>(y) / Height;
        canvas.FillRectangle(0, y, Width - 1, y + 1, {Mix(60, 250, t), Mix(90, 190, t), Mix(170, 140, t)});
    }
    // Two ranges of hills, the nearer darker.
    for (int x = 0; x < Width; ++x)
    {
        const double far = 170 + 25 * std::sin(x / 55.0) + 10 * std::sin(x / 17.0);
        canvas.FillRectangle(x, far, x, Height - 1, {70, 120, 70});
        const double nearTop = 215 + 18 * std::sin(x / 80.0 + 1.0);
        canvas.FillRectangle(x, nearTop, x, Height - 1, {40, 90, 45});
    }
    // The line on its embankment, and a train on it.
    canvas.FillRectangle(0, 236, Width - 1, 244, {110, 95, 75});
    canvas.FillRectangle(0, 236, Width - 1, 237, {160, 160, 170});
    canvas.FillRectangle(60, 212, 140, 235, {30, 60, 40});
    canvas.FillRectangle(118, 196, 140, 212, {30, 60, 40});
    canvas.FillRectangle(72, 200, 80, 212, {20, 20, 20});
    for (int coach = 0; coach < 3; ++coach)
    {
        const int left = 146 + coach * 74;
        canvas.FillRectangle(left, 210, left + 70, 235, {120, 25, 35});
        for (int window = 0; window < 4; ++window)
            canvas.FillRectangle(left + 6 + window * 16, 215, left + 16 + window * 16, 222, {240, 220, 150});
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_splash_picture <jpeg file>\n");
        return 2;
    }
    platform::Canvas canvas(Width, Height);
    Draw(canvas);
    const std::vector<std::uint8_t> rgb = canvas.GetRgbPixels();
    const std::filesystem::path path(argv[1]);
    std::filesystem::create_directories(path.parent_path());
    if (stbi_write_jpg(path.string().c_str(), Width, Height, 3, rgb.data(), JpegQuality) == 0)
    {
        std::fprintf(stderr, "make_splash_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
