/*
 * Draws the layout along two separate paths: a printed plan page, laid out by PrintInfo and
 * PrintSetup, and a map view, placed by a ViewMapping. PrintPage works from back to front, with
 * the grid first, then the terrain, the title and last the map cells, so that the layout lies over
 * its grid. Grid lines are turned from plan metres into page coordinates here, while cells, nodes
 * and trains draw themselves with the canvas they are handed.
 */
#include "app/TrackDoc.h"

#include "app/Cell.h"
#include "app/PositionFile.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "platform/draw2d/Canvas.h"
#include "terrain/Terrain.h"
#include "trains/Train.h"
#include "ui/PrintSetup.h"

#include <algorithm>
#include <cstdint>
#include <optional>

// The layout's plan on a printed page and its trains on the layout map.

namespace
{

// Grid labels stand in a narrow face, as on the designer's paper plans.
constexpr char GridLabelFace[] = "Arial Narrow";

// Lines every `step` metres over the print area, clipped to the page's plan
// area across them; with a label size, each line is labelled in thousands
// at its south or west end.
void DrawGrid(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup, int step,
              const platform::Pen& pen, std::optional<double> labelSize)
{
    const platform::Pen previous = canvas.GetPen();
    canvas.SetPen(pen);
    const auto label = [&](float x, float y, std::int64_t at)
    {
        // The division drops the last three digits, so 12000 prints as "12,000", but 1200 would
        // print as "1,000". Pass a label size only with a step that is a multiple of 1000.
        if (labelSize)
            canvas.FaceText(x, y, platform::Format("%d,000", static_cast<int>(at / 1000)), *labelSize,
                            GridLabelFace);
    };
    const float pageWidth = static_cast<float>(setup.PageWidth);
    const float pageHeight = static_cast<float>(setup.PageHeight);
    // Starts at a multiple of the step, which can lie before the area: with XMin 1250 and step
    // 1000 the loop begins at 1000, skips it, and draws its first line at 2000.
    for (std::int64_t x = setup.XMin / step * step; x <= setup.XMax; x += step)
    {
        if (x < setup.XMin)
            continue;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        PlanToPage(static_cast<float>(x), static_cast<float>(setup.YMin), x0, y0, info, setup);
        PlanToPage(static_cast<float>(x), static_cast<float>(setup.YMax), x1, y1, info, setup);
        // Only the coordinate along the line is clamped, which shortens the line without shifting
        // it and keeps the label, drawn at this end, within the page height.
        y0 = std::clamp(y0, 0.0f, pageHeight);
        y1 = std::clamp(y1, 0.0f, pageHeight);
        canvas.MoveTo(x0, y0);
        canvas.LineTo(x1, y1);
        label(x0, y0, x);
    }
    for (std::int64_t y = setup.YMin / step * step; y <= setup.YMax; y += step)
    {
        if (y < setup.YMin)
            continue;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        PlanToPage(static_cast<float>(setup.XMin), static_cast<float>(y), x0, y0, info, setup);
        PlanToPage(static_cast<float>(setup.XMax), static_cast<float>(y), x1, y1, info, setup);
        x0 = std::clamp(x0, 0.0f, pageWidth);
        x1 = std::clamp(x1, 0.0f, pageWidth);
        canvas.MoveTo(x0, y0);
        canvas.LineTo(x1, y1);
        label(x0, y0, y);
    }
    canvas.SetPen(previous);
}

} // namespace

void cTrackDoc::PrintPage(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup)
{
    // A printer starts with black text and pen.
    canvas.SetPen({{0, 0, 0}, 1.0});
    canvas.SetTextColour(platform::Colour{0, 0, 0});
    const double textSize = PlanTextSize(canvas.GetPixelsPerInchY());
    // The fine grid comes first so that the heavier kilometre lines cover it where both fall on
    // the same metre; only the latter are labelled.
    if (setup.Show100mGrid)
        DrawGrid(canvas, info, setup, 100, {{190, 190, 190}, 1.0}, std::nullopt);
    if (setup.Show1kmGrid)
        DrawGrid(canvas, info, setup, 1000, {{100, 100, 100}, 3.0}, textSize);
    if ((setup.ShowTerrainPoints || setup.ShowTerrainTriangles) && terrain_)
        terrain_->DrawOnPlan(canvas, info, setup);
    canvas.Text(10, 10,
                platform::Format("%s: Page %d of %d",
                                 platform::Utf8ToCp1252(DocumentTitle(pathName_)).c_str(), info.currentPage,
                                 info.maxPage),
                textSize);
    DrawCellsOnPlan(canvas, info, setup);
}

void cTrackDoc::DrawCellsOnPlan(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup)
{
    const MapRect area{static_cast<float>(setup.XMin), static_cast<float>(setup.XMax),
                       static_cast<float>(setup.YMin), static_cast<float>(setup.YMax)};
    map_.ForEachCellNear(area,
                         [&](cCell& cell, std::uint16_t x, std::uint16_t y)
                         {
                             const float centreX = (x + 0.5f) * CVRNMap::CellSize;
                             const float centreY = (y + 0.5f) * CVRNMap::CellSize;
                             // The centre decides for the whole cell, so one that straddles the
                             // area's edge is either drawn complete or left out. Cell index 3 has
                             // its centre at 3.5 cell sizes.
                             if (setup.Contains(centreX, centreY))
                                 cell.DrawOnPlan(canvas, info, setup, centreX, centreY);
                             return true;
                         });
}

void CVRNMap::DrawOnMap(platform::Canvas& canvas, const platform::ViewMapping& mapping)
{
    ForEachCell(
        [&](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (const cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
                node->DrawOnMap(canvas, mapping);
            // True keeps the walk going; false would end it at this cell.
            return true;
        });
}

void cTrackDoc::DrawTrainsOnPlan(platform::Canvas& canvas, const platform::ViewMapping& mapping)
{
    for (const auto& train : trains_)
    {
        // Road vehicles are left out even when moving, and other trains while stationary.
        if (!train->IsRoadVehicle() && !train->IsStationary())
            train->DrawOnPlan(canvas, mapping);
    }
}
