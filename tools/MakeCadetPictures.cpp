// Draws the pictures of the reduced edition's stock list: for every item of
// the list, a side view of a vehicle in the colours its model's name
// suggests, saved beside the list under the name the list gives it.
// Usage:
//   make_cadet_pictures <Stock.xml>

#include "platform/core/Strings.h"
#include "platform/draw2d/Canvas.h"
#include "tools/CanvasBitmap.h"
#include "trains/CadetStockList.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr int Size = 128;

platform::Colour BodyColour(const std::string& model)
{
    const std::string name = platform::ToLower(model);
    if (name.find("maroon") != std::string::npos)
        return {120, 20, 30};
    if (name.find("green") != std::string::npos)
        return {30, 110, 50};
    if (name.find("wagon") != std::string::npos)
        return {120, 80, 40};
    return {20, 40, 90};
}

void Draw(platform::Canvas& canvas, const std::string& model)
{
    const bool engine = platform::ToLower(model).find("coach") == std::string::npos &&
                        platform::ToLower(model).find("wagon") == std::string::npos;
    canvas.Clear({235, 240, 250});
    // The rails, the body and its roof.
    canvas.FillRectangle(4, 96, Size - 5, 99, {90, 90, 90});
    const platform::Colour body = BodyColour(model);
    canvas.FillRectangle(12, engine ? 50 : 44, Size - 13, 84, body);
    if (engine)
    {
        canvas.FillRectangle(80, 30, Size - 17, 50, body);
        canvas.FillRectangle(24, 34, 32, 50, {40, 40, 40});
    }
    else
    {
        canvas.FillRectangle(10, 40, Size - 11, 44, {60, 60, 60});
        for (int x = 22; x + 14 < Size - 16; x += 22)
            canvas.FillRectangle(x, 52, x + 13, 64, {220, 230, 240});
    }
    canvas.SetPen({{20, 20, 20}, 1.0});
    for (const double x : {24.0, 48.0, 80.0, 104.0})
        canvas.FillEllipse(x - 9, 78, x + 9, 96, {30, 30, 30});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_cadet_pictures <Stock.xml>\n");
        return 2;
    }
    const std::filesystem::path list(argv[1]);
    const std::vector<CadetStockItem> items = ReadCadetStockList(list);
    if (items.empty())
    {
        std::fprintf(stderr, "make_cadet_pictures: %s lists no stock\n", argv[1]);
        return 1;
    }
    for (const CadetStockItem& item : items)
    {
        platform::Canvas canvas(Size, Size);
        Draw(canvas, item.model);
        const std::filesystem::path path = list.parent_path() / CadetPictureFileName(item.model);
        if (!SaveCanvasAsBitmap(canvas, path))
        {
            std::fprintf(stderr, "make_cadet_pictures: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
