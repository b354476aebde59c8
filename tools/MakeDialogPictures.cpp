// Draws the pictures the program's dialogs show beside their controls into
// the program folder's Bitmaps folder, as 24-bit bitmap files. Usage:
//   make_dialog_pictures <bitmaps folder>

#include "platform/draw2d/Canvas.h"
#include "tools/CanvasBitmap.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{

// A framed label on white, the way the library window marks a model that
// is laid along the track.
bool WriteLabel(const std::filesystem::path& folder, const std::string& text, int width, int height)
{
    platform::Canvas canvas(width, height);
    canvas.Clear({255, 255, 255});
    canvas.SetPen({{0, 0, 128}, 1.0});
    canvas.Polyline({{0, 0}, {width - 1.0, 0}, {width - 1.0, height - 1.0}, {0, height - 1.0}, {0, 0}});
    const double size = height - 6.0;
    const double textWidth = canvas.FaceTextWidth(text, size, "Arial");
    canvas.FaceText((width - textWidth) / 2.0, 2.0, text, size, "Arial");

    return SaveCanvasAsBitmap(canvas, folder / (text + ".bmp"));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_dialog_pictures <bitmaps folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    if (!WriteLabel(folder, "Linear Scenery Item", 131, 19))
    {
        std::fprintf(stderr, "cannot write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
