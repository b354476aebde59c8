/*
 * Draws one signal on a printed plan as a line symbol beside the track. The node nearest the given
 * point supplies the direction, two unit vectors along and across it place each part in plan
 * coordinates, and PlanToPage turns those into page points. A semaphore gets a post with a
 * coloured arm, another signal a post with two white discs. The canvas pen is read before drawing
 * and put back after it.
 */
#include "signalling/Signal.h"

#include "app/TrackDoc.h"
#include "network/Node.h"
#include "platform/draw2d/Canvas.h"
#include "ui/PrintSetup.h"

#include <cmath>
#include <numbers>

void cSignal::DrawOnPlan(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup, float x, float y,
                         int, int)
{
    if (!setup.ShowSignals || setup.Document == nullptr)
        return;
    const cNode* node = setup.Document->FindNearestNode(x, y, 2.0f);
    if (node == nullptr)
        return;
    const double heading = node->GetHeading() + (updn_ != 0 ? std::numbers::pi : 0.0);

    const platform::Pen previous = canvas.GetPen();
    canvas.SetPen({{255, 0, 0}, 2.0});
    float pageX = 0.0f;
    float pageY = 0.0f;
    if (PlanToPage(x, y, pageX, pageY, info, setup))
    {
        const auto toPage = [&](double planX, double planY)
        {
            float px = 0.0f;
            float py = 0.0f;
            PlanToPage(static_cast<float>(planX), static_cast<float>(planY), px, py, info, setup);
            return platform::CanvasPoint{px, py};
        };
        canvas.MoveTo(pageX, pageY);
        // The symbol keeps to at least 1/15 inch however small the scale.
        double size = 2.0;
        double width = toPage(x + size, y).x - pageX;
        const int least = static_cast<int>(canvas.GetPixelsPerInchX()) / 15;
        // The factor assumes that page width grows in step with size. At 600 pixels per inch least
        // is 40, so a width of 10 gives a size of 2 * 40 / 10 = 8, four times the first. A width
        // of zero or less cannot be scaled up, so the size then comes from the scale, held above
        // zero for the division.
        if (width < least)
        {
            size = width > 0.0 ? 2.0 * least / width : least / std::max(setup.ScaleX, 1e-6f);
            width = toPage(x + size, y).x - pageX;
        }
        const double ux = std::sin(heading);
        const double uy = std::cos(heading);
        const double vx = -std::cos(heading);
        const double vy = std::sin(heading);
        const auto lineTo = [&](double alongV, double alongU)
        {
            const platform::CanvasPoint point = toPage(x + alongV * vx + alongU * ux, y + alongV * vy + alongU * uy);
            canvas.LineTo(point.x, point.y);
        };
        const auto circleAt = [&](double alongV, double alongU)
        {
            const platform::CanvasPoint centre =
                toPage(x + alongV * vx + alongU * ux, y + alongV * vy + alongU * uy);
            const double radius = width / 2.0;
            canvas.FillEllipse(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius,
                               {255, 255, 255});
        };
        lineTo(size, 0.0);
        if (IsSemaphore())
        {
            lineTo(size, 2.0 * size);
            const platform::Colour arm =
                IsDistant() && !IsStop() ? platform::Colour{255, 255, 0} : platform::Colour{255, 0, 0};
            canvas.SetPen({arm, static_cast<double>(static_cast<int>(width / 2.0))});
            lineTo(2.0 * size, 2.0 * size);
        }
        else
        {
            // The post ends at the centre of the nearer disc, which is filled last and covers that
            // end.
            lineTo(size, size);
            circleAt(size, 2.0 * size);
            circleAt(size, size);
        }
    }
    canvas.SetPen(previous);
}
