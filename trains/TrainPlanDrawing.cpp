/*
 * Draws a train as a circle at its mapped centre, unless its state code is negative.
 */
#include "trains/Train.h"

#include "platform/draw2d/Canvas.h"
#include "platform/draw2d/ViewMapping.h"

void CTrain::DrawOnPlan(platform::Canvas& canvas, const platform::ViewMapping& mapping) const
{
    if (stateCode_ < 0)
        return;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    GetCentre(x, y, z);
    double px = x;
    double py = y;
    mapping.ToCanvas(px, py);
    const platform::Pen previous = canvas.GetPen();
    canvas.SetPen({{0, 0, 0}, 1.0});
    // The radius is added after the mapping, so the circle keeps its size at every scale.
    canvas.Ellipse(px - 5.0, py - 5.0, px + 5.0, py + 5.0);
    canvas.SetPen(previous);
}
