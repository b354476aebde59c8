/*
 * Marks a feature on the plan with its type name in blue and a dark red disc edged in red, unless
 * the setup hides other features or the point cannot be mapped to the page.
 */
#include "features/Feature.h"

#include "platform/draw2d/Canvas.h"
#include "ui/PrintSetup.h"

void cFeature::DrawOnPlan(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup, float x, float y,
                          int textX, int textY)
{
    float pageX = 0.0f;
    float pageY = 0.0f;
    if (!setup.ShowOtherFeatures || !PlanToPage(x, y, pageX, pageY, info, setup))
        return;
    canvas.SetTextColour(platform::Colour{0, 0, 255});
    canvas.Text(pageX + textX, pageY + textY, typeName_, PlanTextSize(canvas.GetPixelsPerInchY()));
    // Kept so that whatever is drawn next finds the pen it had set.
    const platform::Pen previous = canvas.GetPen();
    canvas.SetPen({{255, 0, 0}, 1.0});
    canvas.FillEllipse(pageX - 10, pageY - 10, pageX + 10, pageY + 10, {100, 0, 0});
    canvas.SetPen(previous);
}
