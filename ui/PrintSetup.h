#pragma once

class cTrackDoc;

// What one view prints and how: the area in whole metres of the plan, the
// pages it is spread over, what is drawn. The view keeps it from its first
// print on, so the choices carry over to the next print.
struct PrintSetup
{
    // Every page keeps a band this many pixels high at its top for the header.
    static constexpr int HeaderBand = 100;
    // The bounds and page counts a print takes: the bounds reach well past
    // the plan on every side, and no count of pages, nor the pixels across
    // them, passes what an int holds.
    static constexpr int FarthestBound = 1000000;
    static constexpr int MostPagesEachWay = 100;

    int XMin = 0;
    int XMax = 0;
    int YMin = 0;
    int YMax = 0;
    int PagesDown = 1;
    int PagesAcross = 1;
    // One page's plan area in device pixels.
    int PageWidth = 0;
    int PageHeight = 0;
    float AreaWidth = 0.0f;
    float AreaHeight = 0.0f;
    // Device pixels a metre; equal once printing has begun.
    float ScaleX = 0.0f;
    float ScaleY = 0.0f;
    cTrackDoc* Document = nullptr;
    bool WholeLayout = true;
    bool ShowTrack = true;
    bool ShowSignals = true;
    bool ShowScenery = true;
    bool ShowLabels = true;
    bool ShowTerrainPoints = false;
    bool ShowOtherFeatures = true;
    bool ShowTerrainTriangles = false;
    bool Show1kmGrid = true;
    bool Show100mGrid = false;
    bool ShowNodes = false;
    bool ShowCoordinates = false;

    bool Contains(float x, float y) const { return x >= XMin && x <= XMax && y >= YMin && y <= YMax; }
};

// What the printing framework tells of the page being printed.
struct PrintInfo
{
    // Counted from 1.
    int currentPage = 1;
    int maxPage = 1;
    // The whole printable page in device pixels, header band included.
    int pageWidth = 0;
    int pageHeight = 0;
};

// The height in pixels of the plan's text, 10 points at the device's
// resolution.
double PlanTextSize(double pixelsPerInchY);

// The bounds become the layout's occupied extent widened by one cell on
// every side.
void SetBoundsToLayout(PrintSetup& setup, cTrackDoc& document);

// The other page count that keeps an area w x h in proportion: h x across /
// w + 1 pages down, w x down / h + 1 pages across. An area without width or
// height, and any count typed below 1, still gives one page; no count passes
// the most pages each way.
int PagesDownFor(int width, int height, int pagesAcross);
int PagesAcrossFor(int width, int height, int pagesDown);

// The page size of a device `width` x `height` pixels, the area and the one
// scale that fits the area on the pages; answers the number of pages. Page
// counts are held from 1 to the most each way, and an area without width or
// height is taken as one metre.
int BeginPrinting(PrintSetup& setup, int width, int height);

// The device point on the current page of plan point (x, y); north is up,
// page 1 the north-west corner, pages numbered along rows west to east, rows
// north to south. True when the point lies on the current page.
bool PlanToPage(float x, float y, float& pageX, float& pageY, const PrintInfo& info, const PrintSetup& setup);
