// Draws the textures of the starter library into a folder: plain patterns
// (planks, bricks, tiles, bark, leaves, panels with windows) computed pixel
// by pixel, written as 24-bit bitmap files; and the layouts' default sky,
// a JPEG in the sky folder. Usage:
//   make_starter_textures <textures folder> <sky folder>

#include "common/BitmapFile.h"
#include "platform/core/Bitmap.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <vector>
#include <filesystem>
#include <functional>
#include <string>

namespace
{

struct Colour
{
    int r;
    int g;
    int b;
};

Colour Scaled(Colour c, int percent)
{
    const auto scale = [percent](int v) { return std::min(255, v * percent / 100); };
    return {scale(c.r), scale(c.g), scale(c.b)};
}

// A small fixed noise so that surfaces do not look flat.
int Grain(int x, int y)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return 90 + static_cast<int>((h >> 16) % 21);
}

using Painter = std::function<Colour(int x, int y)>;

bool Write(const std::filesystem::path& folder, const std::string& name, int width, int height,
           const Painter& paint)
{
    platform::Bitmap bitmap(width, height, 24);
    for (int y = 0; y < height; ++y)
    {
        std::uint8_t* row = bitmap.Row(y);
        for (int x = 0; x < width; ++x)
        {
            // Rows are stored bottom up; the painters draw top down.
            const Colour c = paint(x, height - 1 - y);
            row[x * 3] = static_cast<std::uint8_t>(c.b);
            row[x * 3 + 1] = static_cast<std::uint8_t>(c.g);
            row[x * 3 + 2] = static_cast<std::uint8_t>(c.r);
        }
    }
    const std::string path = (folder / name).string();
    if (!WriteDibFile(path, CreateBitmapInfo(bitmap), bitmap))
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// A carriage side: body colour, a darker band along the foot, windows in a
// row along the upper half.
Painter CarriageSide(Colour body, int windows)
{
    return [body, windows](int x, int y)
    {
        const int pitch = 256 / windows;
        const bool window = y > 24 && y < 58 && (x % pitch) > pitch / 5 && (x % pitch) < pitch * 4 / 5;
        if (window)
            return Colour{170, 200, 215};
        if (y > 108)
            return Scaled(body, 60);
        return Scaled(body, Grain(x, y));
    };
}

// The skin of the starter track types: four bands across, each drawn
// along a link over one repeat of the texture (4 m): rail steel, timber
// sleepers, concrete sleepers and ballast. Six sleepers a repeat, the
// ballast showing between them.
Colour TrackAtlas(int x, int y)
{
    constexpr int band = 32;
    constexpr int sleeperPitch = 128 / 6;
    const Colour ballast = Scaled({125, 120, 112}, Grain(x, y) + Grain(x / 2, y / 2) / 5);
    const bool sleeper = y % sleeperPitch < sleeperPitch * 2 / 5;
    switch (x / band)
    {
    case 0:
        // The running top is bright, the web darker.
        return Scaled({150, 150, 155}, x % band > 10 && x % band < 22 ? 110 : 70);
    case 1:
        return sleeper ? Scaled({105, 80, 55}, Grain(x / 6, y) + (y % 4 == 0 ? -25 : 0)) : ballast;
    case 2:
        return sleeper ? Scaled({175, 172, 165}, Grain(x / 2, y / 2)) : ballast;
    default:
        return ballast;
    }
}

Colour Blend(Colour from, Colour to, int step, int steps)
{
    const auto mix = [&](int a, int b) { return a + (b - a) * step / (steps - 1); };
    return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)};
}

// The sky boxes take one quarter band each, top to bottom: unused, day,
// twilight and night; within a band the top of the sky is the band's top
// and the horizon its bottom.
bool WriteSky(const std::filesystem::path& folder)
{
    constexpr int width = 256;
    constexpr int band = 64;
    struct Band
    {
        Colour top;
        Colour horizon;
    };
    const Band bands[4] = {{{70, 120, 200}, {70, 120, 200}},
                           {{90, 140, 215}, {195, 215, 235}},
                           {{60, 55, 110}, {235, 145, 85}},
                           {{4, 5, 18}, {22, 28, 55}}};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * band * 4 * 3);
    for (int y = 0; y < band * 4; ++y)
    {
        const Band& b = bands[y / band];
        for (int x = 0; x < width; ++x)
        {
            Colour c = Blend(b.top, b.horizon, y % band, band);
            // A few stars in the night sky.
            if (y / band == 3 && y % band < band * 2 / 3 && Grain(x, y) == 90 && (x * 7 + y * 13) % 11 == 0)
                c = {220, 220, 230};
            std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            pixel[0] = static_cast<std::uint8_t>(c.r);
            pixel[1] = static_cast<std::uint8_t>(c.g);
            pixel[2] = static_cast<std::uint8_t>(c.b);
        }
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / "Sky0.jpg").string();
    if (stbi_write_jpg(path.c_str(), width, band * 4, 3, pixels.data(), 90) == 0)
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: make_starter_textures <textures folder> <sky folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    bool written = true;
    written &= Write(folder, "coach green.bmp", 256, 128, CarriageSide({40, 110, 60}, 8));
    written &= Write(folder, "coach maroon.bmp", 256, 128, CarriageSide({120, 30, 40}, 6));
    written &= Write(folder, "loco black.bmp", 128, 128,
                     [](int x, int y)
                     {
                         const bool lining = y % 64 == 4 || x % 64 == 4;
                         return lining ? Colour{200, 160, 40} : Scaled({40, 40, 45}, Grain(x, y));
                     });
    written &= Write(folder, "wagon planks.bmp", 128, 128,
                     [](int x, int y)
                     {
                         const bool seam = y % 16 == 0;
                         return seam ? Colour{60, 45, 30} : Scaled({150, 115, 75}, Grain(x / 8, y));
                     });
    written &= Write(folder, "bark.bmp", 64, 128,
                     [](int x, int y) {
                         return Scaled({95, 70, 45}, Grain(x / 3, y / 9) + (x % 7 == 0 ? -20 : 0));
                     });
    written &= Write(folder, "leaves.bmp", 128, 128,
                     [](int x, int y) {
                         return Scaled({60, 120, 45}, Grain(x / 4, y / 4) + Grain(x, y) / 4);
                     });
    written &= Write(folder, "brick.bmp", 128, 128,
                     [](int x, int y)
                     {
                         const int course = y / 8;
                         const bool mortar = y % 8 == 0 || (x + (course % 2) * 8) % 16 == 0;
                         return mortar ? Colour{190, 185, 175} : Scaled({165, 75, 55}, Grain(x / 16, course));
                     });
    written &= Write(folder, "roof slates.bmp", 128, 128,
                     [](int x, int y)
                     {
                         const bool edge = y % 12 == 0 || (x + (y / 12 % 2) * 10) % 20 == 0;
                         return edge ? Colour{40, 45, 50} : Scaled({85, 90, 100}, Grain(x / 20, y / 12));
                     });
    written &=
        Write(folder, "platform paving.bmp", 128, 128,
              [](int x, int y)
              {
                  if (y < 12)
                      return Colour{230, 225, 210};
                  const bool joint = x % 32 == 0 || y % 32 == 12;
                  return joint ? Colour{110, 110, 105} : Scaled({160, 158, 150}, Grain(x / 32, y / 32));
              });
    written &= Write(folder, "ballast.bmp", 64, 64,
                     [](int x, int y) {
                         return Scaled({125, 120, 112}, Grain(x, y) + Grain(x / 2, y / 2) / 5);
                     });
    written &= Write(folder, "sleeper concrete.bmp", 64, 32,
                     [](int x, int y) {
                         return Scaled({175, 172, 165}, Grain(x / 2, y / 2));
                     });
    written &= Write(folder, "sleeper timber.bmp", 64, 32,
                     [](int x, int y) {
                         return Scaled({105, 80, 55}, Grain(x / 6, y) + (y % 8 == 0 ? -25 : 0));
                     });
    written &= Write(folder, "track.bmp", 128, 128, TrackAtlas);
    written &= Write(folder, "signal post.bmp", 16, 128,
                     [](int x, int y) {
                         return Scaled({200, 200, 195}, Grain(x / 4, y / 32));
                     });
    written &= Write(folder, "signal head.bmp", 32, 64,
                     [](int x, int y) {
                         return Scaled({25, 25, 28}, Grain(x / 8, y / 8));
                     });
    written &= Write(folder, "mast steel.bmp", 32, 128,
                     [](int x, int y) {
                         return Scaled({90, 100, 95}, Grain(x / 4, y / 16));
                     });
    // The view's ground planes.
    written &= Write(folder, "grass.bmp", 128, 128,
                     [](int x, int y) {
                         return Scaled({70, 120, 50}, Grain(x, y));
                     });
    written &= Write(folder, "water.bmp", 128, 128,
                     [](int x, int y) {
                         return Scaled({40, 80, 120}, Grain(x / 8, y));
                     });
    written &= WriteSky(argv[2]);
    return written ? 0 : 1;
}
