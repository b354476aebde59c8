#include "signalling/gui/RegisterPlace.h"

#include "platform/gui/ScreenFit.h"

#include <algorithm>

std::optional<wxRect> PlaceRegister(const wxRect& window, int leastHeight, const RegisterSurroundings& around)
{
    std::vector<wxRect> wholeItems{around.bars};
    std::vector<wxRect> faces{around.bars};
    std::vector<wxRect> points{around.bars};
    const auto near = [](const wxPoint& point) { return wxRect(point, wxSize(1, 1)).Inflate(RegisterPointReach); };
    const int viewFoot = around.view.GetBottom();
    const auto down = [viewFoot](const wxRect& top)
    { return wxRect(top.GetTopLeft(), wxPoint(top.GetRight(), std::max(viewFoot, top.GetBottom()))); };
    for (const wxPoint& point : around.clickPoints)
    {
        wholeItems.push_back(down(near(point)));
        faces.push_back(near(point));
        points.push_back(near(point));
    }
    for (const wxPoint& top : around.faceTops)
    {
        wholeItems.push_back(down(near(top)));
        faces.push_back(near(top));
    }
    for (const std::vector<wxRect>* clearOf : {&wholeItems, &faces, &points})
    {
        if (std::optional<wxRect> place = platform::NearestClearPlace(window, around.area, *clearOf, leastHeight))
            return place;
    }
    return std::nullopt;
}
