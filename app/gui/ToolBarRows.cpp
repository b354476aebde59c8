#include "app/gui/ToolBarRows.h"

std::vector<wxPoint> ArrangeToolBarRows(const std::vector<wxSize>& sizes, int rowWidth)
{
    std::vector<wxPoint> places;
    int x = 0;
    int y = 0;
    for (const wxSize& size : sizes)
    {
        // The first bar always stays in the first row, however narrow.
        if (!places.empty() && x + size.x > rowWidth)
        {
            x = 0;
            y += size.y + ToolBarRowGap;
        }
        places.emplace_back(x, y);
        x += size.x + ToolBarGap;
    }
    return places;
}
