// Draws the picture the wheel generator's dialog shows beside its ring
// settings: half a wheel cut along its axle, each ring named where it lies.
// Usage:
//   make_wheel_profile <bitmap file>

#include "platform/draw2d/Canvas.h"
#include "tools/CanvasBitmap.h"

#include <cstdio>
#include <filesystem>

namespace
{

// Everything in Draw is placed in these pixels: the axle line at 160 leaves 20 below it, and the
// rightmost dimension line stands at 130 + 100 = 230, so larger ring values can run off the
// picture.
constexpr int Width = 260;
constexpr int Height = 180;

void Draw(platform::Canvas& canvas)
{
    // The axle runs along the bottom; x grows to the right, the radius up.
    const double axle = 160;
    // Back and front are x positions; the others are heights counted downwards, so a smaller
    // number is a larger radius: the flange lies 160 - 30 = 130 above the axle, the tread 110, the
    // bore 50 and the hub 20.
    const double back = 70;
    const double front = 130;
    const double bore = 110;
    const double tread = 50;
    const double flange = 30;
    const double hub = 140;
    const platform::Colour ink{0, 0, 0};
    const platform::Colour faint{128, 128, 128};

    canvas.SetPen({faint, 1.0});
    canvas.MoveTo(10, axle);
    canvas.LineTo(Width - 10, axle);

    canvas.SetPen({ink, 2.0});
    // The first point is repeated at the end to close the section; the flange slopes down to the
    // tread between x 82 and 92.
    canvas.Polyline({{back, bore},
                     {back, flange},
                     {back + 12, flange},
                     {back + 22, tread},
                     {front, tread},
                     {front, bore},
                     {back, bore}});
    canvas.Polyline({{back, hub}, {front, hub}, {front, axle}});

    canvas.SetPen({ink, 1.0});
    // Labels hang on the ring edges and move with them; "Rim" and "Back" share the height (50 +
    // 110) / 2 - 8 = 72.
    canvas.Text(back - 56, flange - 6, "Flange");
    canvas.Text(front - 36, tread - 18, "Tread");
    canvas.Text(front + 6, (tread + bore) / 2 - 8, "Rim");
    canvas.Text(back + 14, bore - 18, "Inner");
    canvas.Text(back - 42, (tread + bore) / 2 - 8, "Back");
    canvas.Text(back + 14, hub - 16, "Hub");

    canvas.SetPen({faint, 1.0});
    canvas.MoveTo(back + 22, tread - 22);
    canvas.LineTo(back + 22, tread);
    canvas.MoveTo(front + 50, tread);
    canvas.LineTo(front + 50, bore);
    canvas.Text(front + 54, tread + 4, "width", 10);
    canvas.MoveTo(back - 14, flange);
    canvas.LineTo(back - 14, tread);
    canvas.Text(back - 48, flange + 10, "depth", 10);
    // The half diameter is measured from the tread, not the flange's tip.
    canvas.MoveTo(front + 100, tread);
    canvas.LineTo(front + 100, axle);
    canvas.Text(front + 56, axle - 18, "Dia / 2", 10);
}

} // namespace

int main(int argc, char** argv)
{
    // A wrong call returns 2, a failed write 1.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_wheel_profile <bitmap file>\n");
        return 2;
    }
    platform::Canvas canvas(Width, Height);
    Draw(canvas);

    const std::filesystem::path path(argv[1]);
    std::filesystem::create_directories(path.parent_path());
    if (!SaveCanvasAsBitmap(canvas, path))
    {
        std::fprintf(stderr, "make_wheel_profile: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
