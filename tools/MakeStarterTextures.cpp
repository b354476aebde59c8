// Draws the textures of the starter library into a folder: plain patterns
// (planks, bricks, tiles, bark, leaves, panels with windows) and the tree
// atlas, computed pixel by pixel and written as 24-bit bitmap files; and the
// layouts' default sky, a JPEG in the sky folder. Usage:
//   make_starter_textures <textures folder> <sky folder>

#include "common/BitmapFile.h"
#include "platform/core/Bitmap.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The tree atlas: 786 x 2560 pixels, black where nothing grows (black is
// drawn transparent). Row t % 10 holds kind t, kinds from 10 on in the right
// half (from pixel 393): the near image in the 256-pixel square at the left
// of the half, the far image (32 x 32) at pixel 262 of the half, 192 pixels
// down the row, and the crown seen from above (64 x 64) at pixel 327 of the
// left half, shared by the row's two kinds.
enum class Crown
{
    Round,
    Cone,
    Column,
    Sparse,
    Bush,
    Fern
};

struct TreeLook
{
    Crown crown;
    Colour leaves;
};

// Kinds 0 to 19: deciduous, conifer, beech, chestnut, poplar, type 6,
// eucalyptus, black wattle, gum, type 10, two fruit trees, three conifers,
// types 16 and 17, ferns, bush and gorse.
constexpr TreeLook TreeLooks[20] = {
    {Crown::Round, {70, 125, 50}},   {Crown::Cone, {35, 85, 45}},     {Crown::Round, {85, 115, 40}},
    {Crown::Round, {60, 110, 35}},   {Crown::Column, {80, 130, 55}},  {Crown::Round, {75, 120, 60}},
    {Crown::Sparse, {120, 140, 95}}, {Crown::Sparse, {80, 110, 60}},  {Crown::Sparse, {110, 130, 80}},
    {Crown::Round, {65, 105, 45}},   {Crown::Round, {90, 140, 60}},   {Crown::Round, {100, 135, 55}},
    {Crown::Cone, {30, 80, 40}},     {Crown::Cone, {45, 95, 55}},     {Crown::Column, {30, 75, 35}},
    {Crown::Round, {70, 120, 50}},   {Crown::Bush, {75, 115, 50}},    {Crown::Fern, {95, 145, 55}},
    {Crown::Bush, {60, 100, 40}},    {Crown::Bush, {150, 150, 40}},
};

constexpr Colour Transparent{0, 0, 0};
constexpr Colour Bark{90, 65, 40};

bool InEllipse(int x, int y, int cx, int cy, int rx, int ry)
{
    const double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

bool InCrown(Crown crown, int x, int y)
{
    switch (crown)
    {
    case Crown::Round:
        return InEllipse(x, y, 128, 100, 110, 95);
    case Crown::Cone:
        return y >= 8 && y <= 225 && std::abs(x - 128) <= (y - 8) * 100 / 217;
    case Crown::Column:
        return InEllipse(x, y, 128, 112, 48, 108);
    case Crown::Sparse:
        return InEllipse(x, y, 128, 95, 115, 85) && Grain(x / 9, y / 9) > 93;
    case Crown::Bush:
        return InEllipse(x, y, 128, 165, 122, 90);
    case Crown::Fern:
        // Fronds fanning out from the foot.
        return y > 120 && std::abs((x - 128) % 24) < 5 + (255 - y) / 20;
    }
    return false;
}

// The tree seen from the side, in a 256-pixel square, drawn top down.
Colour NearTree(const TreeLook& look, int x, int y)
{
    if (InCrown(look.crown, x, y))
    {
        // Lit from the upper left.
        return Scaled(look.leaves, Grain(x / 3, y / 3) - (x + y) / 16);
    }
    const bool trunk = look.crown != Crown::Bush && look.crown != Crown::Fern && std::abs(x - 128) <= 7 && y > 150;
    return trunk ? Scaled(Bark, Grain(x, y / 4)) : Transparent;
}

// The crown seen from above, in a 64-pixel square: darker towards its edge.
Colour TreeFromAbove(const TreeLook& look, int x, int y)
{
    const int dx = x - 32, dy = y - 32;
    const int reach = dx * dx + dy * dy;
    if (reach > 30 * 30)
        return Transparent;
    return Scaled(look.leaves, Grain(x / 2, y / 2) + 15 - reach / 20);
}

Colour TreeAtlas(int x, int y)
{
    constexpr int halfWidth = 393, rowPixels = 256;
    constexpr int farLeft = 262, smallTop = 192, farPixels = 32;
    constexpr int crownLeft = 327, crownPixels = 64;
    const int row = y / rowPixels, inRow = y % rowPixels;
    if (x >= crownLeft && x < crownLeft + crownPixels && inRow >= smallTop)
        return TreeFromAbove(TreeLooks[row], x - crownLeft, inRow - smallTop);
    const int half = x >= halfWidth ? 1 : 0;
    const int inHalf = x - half * halfWidth;
    const TreeLook& look = TreeLooks[row + 10 * half];
    if (inHalf < rowPixels)
        return NearTree(look, inHalf, inRow);
    if (inHalf >= farLeft && inHalf < farLeft + farPixels && inRow >= smallTop && inRow < smallTop + farPixels)
        return NearTree(look, (inHalf - farLeft) * 8 + 4, (inRow - smallTop) * 8 + 4);
    return Transparent;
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
    // Exhaust puffs: a round cloud on black, which the "$" key cuts away.
    // The cloud is palest in the middle and greyer towards a ragged edge,
    // but never dark enough to be cut with the black around it.
    written &= Write(folder, "$smoke.bmp", 64, 64,
                     [](int x, int y)
                     {
                         const double reach = std::hypot(x - 31.5, y - 31.5);
                         const double edge = 26.0 + (Grain(x / 6, y / 6) - 100) / 2.0;
                         if (reach > edge)
                             return Transparent;
                         const int shade = 100 - static_cast<int>(30.0 * reach / edge) + Grain(x / 3, y / 3) - 100;
                         return Scaled({225, 225, 220}, shade);
                     });
    written &= Write(folder, "$ttree.bmp", 786, 2560, TreeAtlas);
    written &= WriteSky(argv[2]);
    return written ? 0 : 1;
}
