/*
 * Works out how an area of the plan is spread over printed pages. The bounds come first, and one
 * page count can be derived from the other. BeginPrinting then turns them into page sizes and a
 * single scale stored in the PrintSetup. PlanToPage reads those for each point, so it needs
 * BeginPrinting to have run before it.
 */
#include "ui/PrintSetup.h"

#include "app/OccupiedExtent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// Ten times the index plus 5: index 3 gives 35 and index -1 gives -5, so the cast has no fraction
// to drop.
int BoundOfCell(int index)
{
    return static_cast<int>((index + 0.5) * 10.0);
}

int ProportionalPages(int along, int across, int pages)
{
    if (along <= 0)
        return 1;
    // Multiplied in 64 bits, since a large extent times a large typed count can pass an int. An
    // area 1000 wide and 2500 high on 2 pages across gives 5000 / 1000 + 1 = 6 pages down.
    const std::int64_t count = static_cast<std::int64_t>(across) * std::max(pages, 1) / along + 1;
    return static_cast<int>(std::clamp<std::int64_t>(count, 1, PrintSetup::MostPagesEachWay));
}

} // namespace

double PlanTextSize(double pixelsPerInchY)
{
    return 10.0 * pixelsPerInchY / 72.0;
}

void SetBoundsToLayout(PrintSetup& setup, cTrackDoc& document)
{
    const OccupiedExtent extent = GetOccupiedExtent(document);
    setup.XMin = BoundOfCell(extent.minX - 1);
    setup.YMin = BoundOfCell(extent.minY - 1);
    setup.XMax = BoundOfCell(extent.maxX + 1);
    setup.YMax = BoundOfCell(extent.maxY + 1);
}

int PagesDownFor(int width, int height, int pagesAcross)
{
    return ProportionalPages(width, height, pagesAcross);
}

int PagesAcrossFor(int width, int height, int pagesDown)
{
    return ProportionalPages(height, width, pagesDown);
}

int BeginPrinting(PrintSetup& setup, int width, int height)
{
    setup.PagesAcross = std::clamp(setup.PagesAcross, 1, PrintSetup::MostPagesEachWay);
    setup.PagesDown = std::clamp(setup.PagesDown, 1, PrintSetup::MostPagesEachWay);
    setup.PageWidth = std::max(width, 1);
    setup.PageHeight = std::max(height - PrintSetup::HeaderBand, 1);
    setup.AreaWidth = static_cast<float>(std::max(setup.XMax - setup.XMin, 1));
    setup.AreaHeight = static_cast<float>(std::max(setup.YMax - setup.YMin, 1));
    setup.ScaleX = static_cast<float>(setup.PageWidth * setup.PagesAcross) / setup.AreaWidth;
    setup.ScaleY = static_cast<float>(setup.PageHeight) * setup.PagesDown / setup.AreaHeight;
    // The smaller scale fits both ways: a 2000 x 3100 device with 2 pages across, 1 down and an
    // area of 1000 x 1000 gives 4 and 3, so both become 3.
    setup.ScaleX = setup.ScaleY = std::min(setup.ScaleX, setup.ScaleY);
    return setup.PagesDown * setup.PagesAcross;
}

// pageX and pageY are set even when the answer is false.
bool PlanToPage(float x, float y, float& pageX, float& pageY, const PrintInfo& info, const PrintSetup& setup)
{
    const float planX = (x - setup.XMin) * setup.ScaleX;
    const float planY = (setup.YMax - y) * setup.ScaleY;
    const int across = std::max(setup.PagesAcross, 1);
    const int pageWidth = std::max(setup.PageWidth, 1);
    const int pageHeight = std::max(setup.PageHeight, 1);
    const int column = (info.currentPage - 1) % across;
    const int row = (info.currentPage - 1) / across;
    pageX = planX - static_cast<float>(column) * pageWidth;
    pageY = planY - static_cast<float>(row) * pageHeight + PrintSetup::HeaderBand;
    // Far beyond every page: no page number reaches that far.
    if (!(std::abs(planX) < 1e9f && std::abs(planY) < 1e9f))
        return false;
    // Truncated toward zero, so a point just west or north of the area
    // still counts on the first column or row.
    const int onPage = static_cast<int>(planX / pageWidth) + static_cast<int>(planY / pageHeight) * across + 1;
    return onPage == info.currentPage;
}
