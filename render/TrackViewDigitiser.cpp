/*
 * Draws the layout's nodes, the markers and the terrain's user points on a canvas through the
 * caller's mapping. Both methods use document_ directly, so a document must be set before either
 * is called.
 */
#include "render/TrackView.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "platform/draw2d/Canvas.h"
#include "platform/draw2d/ViewMapping.h"
#include "terrain/Terrain.h"

// The layout drawn over the map digitiser's picture.

void CTrackView::DrawMapWithMarkers(platform::Canvas& canvas, const platform::ViewMapping& mapping)
{
    document_->GetMap().ForEachCell(
        [&](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (const cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
                node->DrawOnDigitiser(canvas, mapping);
            return true;
        });
    constexpr double Radius = 5.0;
    canvas.SetPen({{0, 0, 255}, 2.0});
    for (const auto& marker : markers_)
    {
        // A negative first coordinate leaves the marker undrawn; zero still counts as a position.
        if (marker[0] < 0.0f)
            continue;
        double x = marker[0];
        double y = marker[1];
        mapping.ToCanvas(x, y);
        // The radius is added after the mapping, so the circle stays 10 canvas units across at any
        // map scale.
        canvas.Ellipse(x - Radius, y - Radius, x + Radius, y + Radius);
    }
}

void CTrackView::DrawTerrainPoints(platform::Canvas& canvas, const platform::ViewMapping& mapping)
{
    if (const cTerrain* terrain = document_->GetTerrain())
        terrain->DrawUserPoints(canvas, mapping);
}
