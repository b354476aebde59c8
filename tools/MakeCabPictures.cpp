// Draws the pictures of the train windows into the program folder's Bitmaps
// folder, as bitmap files under the names the windows load them by: the
// cab's dial face and AWS indicator faces, the vehicle tile of Edit Train
// with its mask, the sound button's loudspeakers and the trace window's
// time scale. Usage:
//   make_cab_pictures <bitmaps folder>

#include "platform/core/Strings.h"
#include "platform/draw2d/Canvas.h"
#include "render/CabInstruments.h"
#include "tools/CanvasBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>

namespace
{

constexpr platform::Colour Black{0, 0, 0};
constexpr platform::Colour White{255, 255, 255};
constexpr platform::Colour AwsYellow{0xFF, 0xE0, 0x00};
constexpr platform::Colour ButtonGrey{0xF0, 0xF0, 0xF0};

// Black around the face is see-through: the dials draw it without a mask.
void DrawDialFace(platform::Canvas& canvas)
{
    constexpr double Radius = 16.0;
    constexpr int Ticks = 10;
    // The face lies where the dials show it, DialRect's left edge to the right.
    const double centreX = CabInstruments::PivotX + CabInstruments::DialRect.left;
    const double centreY = CabInstruments::PivotY;
    canvas.Clear(Black);
    canvas.FillEllipse(centreX - Radius, centreY - Radius, centreX + Radius, centreY + Radius,
                       {208, 208, 200});
    canvas.SetPen({{40, 40, 40}, 1.0});
    for (int i = 0; i <= Ticks; ++i)
    {
        const double value = 1.5 * i / Ticks;
        const platform::CanvasPoint outer = CabInstruments::NeedleEnd(value, 1.0, Radius - 1.0, centreY);
        const platform::CanvasPoint inner = CabInstruments::NeedleEnd(value, 1.0, Radius - 4.0, centreY);
        canvas.MoveTo(inner.x + CabInstruments::DialRect.left, inner.y);
        canvas.LineTo(outer.x + CabInstruments::DialRect.left, outer.y);
    }
}

// The yellow and black warning face; the second picture turns its spokes
// half a step, so that the two alternate.
void DrawAwsCaution(platform::Canvas& canvas, double turn)
{
    const double size = canvas.GetWidth();
    const double centre = size / 2.0;
    canvas.Clear(Black);
    canvas.FillEllipse(2, 2, size - 2, size - 2, AwsYellow);
    canvas.SetPen({Black, 2.0});
    for (int spoke = 0; spoke < 8; ++spoke)
    {
        const double angle = (spoke + turn) * std::numbers::pi / 4.0;
        canvas.MoveTo(centre, centre);
        canvas.LineTo(centre + (centre - 2) * std::cos(angle), centre + (centre - 2) * std::sin(angle));
    }
}

void DrawAwsClear(platform::Canvas& canvas)
{
    const double size = canvas.GetWidth();
    canvas.Clear(Black);
    canvas.SetPen({AwsYellow, 2.0});
    canvas.Ellipse(3, 3, size - 3, size - 3);
}

// The raised face of a vehicle's tile; its corners are see-through.
void DrawTile(platform::Canvas& canvas)
{
    const double w = canvas.GetWidth();
    const double h = canvas.GetHeight();
    canvas.Clear({0xE4, 0xE4, 0xE4});
    canvas.SetPen({White, 1.0});
    canvas.Polyline({{0.5, h - 1.5}, {0.5, 0.5}, {w - 1.5, 0.5}});
    canvas.SetPen({{0x60, 0x60, 0x60}, 1.0});
    canvas.Polyline({{w - 1.5, 0.5}, {w - 1.5, h - 1.5}, {0.5, h - 1.5}});
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {w - 1, 0.0}, {0.0, h - 1}, {w - 1, h - 1}})
        canvas.FillRectangle(x, y, x + 1, y + 1, Black);
}

// White where the tile is see-through.
void DrawTileMask(platform::Canvas& canvas)
{
    const double w = canvas.GetWidth();
    const double h = canvas.GetHeight();
    canvas.Clear(Black);
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {w - 1, 0.0}, {0.0, h - 1}, {w - 1, h - 1}})
        canvas.FillRectangle(x, y, x + 1, y + 1, White);
}

// The loudspeaker: black while off, with its sound while on, grey when the
// train is not the one heard.
void DrawLoudspeaker(platform::Canvas& canvas, platform::Colour ink, bool sounding)
{
    canvas.Clear(ButtonGrey);
    canvas.FillRectangle(3, 7, 7, 13, ink);
    canvas.SetPen({ink, 1.0});
    canvas.Polyline({{7, 7}, {12, 3}, {12, 17}, {7, 13}, {7, 7}});
    if (sounding)
    {
        canvas.Ellipse(10, 5, 16, 15);
        canvas.Ellipse(9, 2, 19, 18);
    }
}

// The trace chart's scale of phase times beside it: a pixel for every 2 ms,
// from 0 at the bottom.
void DrawTraceScale(platform::Canvas& canvas)
{
    const int height = canvas.GetHeight();
    canvas.Clear(Black);
    canvas.SetPen({White, 1.0});
    canvas.SetTextColour(White);
    for (int ms = 0; ms <= 200; ms += 50)
    {
        const double y = height - 1 - ms / 2.0;
        canvas.MoveTo(0, y + 0.5);
        canvas.LineTo(4, y + 0.5);
        canvas.FaceText(6, std::max(0.0, y - 8), platform::Format("%d", ms), 9.0, "Arial");
    }
}

struct Picture
{
    const char* name;
    int width;
    int height;
    std::function<void(platform::Canvas&)> draw;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_cab_pictures <bitmaps folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const Picture pictures[] = {
        {"SPEEDO", 39, 35, &DrawDialFace},
        {"AWSCAUTION", 32, 32, [](platform::Canvas& c) { DrawAwsCaution(c, 0.0); }},
        {"AWSCAUTION1", 32, 32, [](platform::Canvas& c) { DrawAwsCaution(c, 0.5); }},
        {"AWSCLEAR", 32, 32, &DrawAwsClear},
        {"IDB_BITMAPBUTTON", 96, 22, &DrawTile},
        {"IDB_BITMAPBUTTONM", 96, 22, &DrawTileMask},
        {"SOUNDOFF", 20, 20, [](platform::Canvas& c) { DrawLoudspeaker(c, Black, false); }},
        {"SOUNDON", 20, 20, [](platform::Canvas& c) { DrawLoudspeaker(c, Black, true); }},
        {"SOUNDGREY", 20, 20,
         [](platform::Canvas& c) {
             DrawLoudspeaker(c, {0x80, 0x80, 0x80}, false);
         }},
        {"328", 30, 120, &DrawTraceScale},
    };
    for (const Picture& picture : pictures)
    {
        platform::Canvas canvas(picture.width, picture.height);
        picture.draw(canvas);
        if (!SaveCanvasAsBitmap(canvas, folder / (std::string(picture.name) + ".bmp")))
        {
            std::fprintf(stderr, "cannot write %s into %s\n", picture.name, argv[1]);
            return 1;
        }
    }
    return 0;
}
