/*
 * Draws one cell on a plan page: its label, then its nodes, then a dot for its scenery.
 */
#include "app/Cell.h"

#include "network/Node.h"
#include "platform/draw2d/Canvas.h"
#include "ui/PrintSetup.h"

void cCell::DrawOnPlan(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup, float centreX,
                       float centreY) const
{
    float pageX = 0.0f;
    float pageY = 0.0f;
    const bool onPage = PlanToPage(centreX, centreY, pageX, pageY, info, setup);
    if (setup.ShowLabels && HasLabel() && onPage)
    {
        canvas.SetTextColour(platform::Colour{0, 0, 160});
        canvas.Text(pageX, pageY, GetLabel(), PlanTextSize(canvas.GetPixelsPerInchY()));
    }
    // Not tied to onPage, which tests the cell's centre alone: a node elsewhere in the cell may
    // still fall on the page.
    for (const cNode* node = firstNode_; node != nullptr; node = node->GetNextInCell())
        node->DrawOnPlan(canvas, info, setup);
    // One dot at the centre, 10 units across, stands for the scenery however many items there are.
    if (setup.ShowScenery && scenery_ && onPage)
    {
        const platform::Pen previous = canvas.GetPen();
        canvas.SetPen({{0, 0, 0}, 1.0});
        canvas.FillEllipse(pageX - 5, pageY - 5, pageX + 5, pageY + 5, {255, 0, 255});
        canvas.SetPen(previous);
    }
}
