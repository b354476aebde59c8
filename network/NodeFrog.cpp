/*
 * Finds where the inner rails of the two roads leaving one end of a node cross, and stores that
 * point with its height, its gradient and the two rail directions. Each road's curve is rebuilt in
 * plan from its two nodes and their control arms, shifted half a gauge sideways, then sampled
 * outward until a step of one rail meets the other. The link's segment count sets the sampling
 * step, so the link curves have to be computed before ComputeFrogGeometry runs. Whenever it
 * returns early, the stored frog keeps its former values.
 */
#include "common/Bezier.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "network/PlanGeometry.h"

#include <cmath>
#include <numbers>

namespace
{

// A rail of a junction road: the road's curve in plan with its parameter
// step, shifted sideways onto the inner rail.
struct Rail
{
    // Points 0 and 3 are the ends of the curve, 1 and 2 its control points; point 0 belongs to the
    // node whose frog is sought.
    float x[4];
    float y[4];
    // One link segment as a share of the parameter: 20 segments give 0.05, and the search then
    // moves in tenths of that, 0.005.
    double step = 0.0;

    void At(double t, float& px, float& py) const
    {
        px = BezierPoint(t, x[0], x[1], x[2], x[3]);
        py = BezierPoint(t, y[0], y[1], y[2], y[3]);
    }
};

// Where the line through a->b meets the line through c->d, accepted only
// strictly inside the segment a->b.
bool CrossWithinFirst(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy,
                      float& x, float& y)
{
    const double rx = bx - ax;
    const double ry = by - ay;
    const double sx = dx - cx;
    const double sy = dy - cy;
    // Zero for parallel lines, and also when the two points of either pair coincide.
    const double denominator = rx * sy - ry * sx;
    if (denominator == 0.0)
    {
        return false;
    }
    // Share of the way from a to b. With a (0,0), b (4,0), c (1,-1) and d (1,1) the denominator is
    // 8 and u is 2/8 = 0.25, which gives the point (1,0).
    const double u = ((cx - ax) * sy - (cy - ay) * sx) / denominator;
    // Written as a negated range so that a u that is no number is refused as well.
    if (!(u > 0.0 && u < 1.0))
    {
        return false;
    }
    x = static_cast<float>(ax + u * rx);
    y = static_cast<float>(ay + u * ry);
    return true;
}

} // namespace

// Only an end with a connection in slot 1 has two roads. End 0 is asked first and wins if both
// ends branch; -1 means there is no junction.
int cNode::FrogEnd() const
{
    if (connections_[0][1] != nullptr)
    {
        return 0;
    }
    return connections_[1][1] != nullptr ? 1 : -1;
}

// Gives the far node of slot 1, but only if slot 0 has a far node too, so an answer other than
// null tells that both roads can be followed.
const cNode* cNode::FrogFarNode(int end) const
{
    const cNodeConnection* first = connections_[end][0];
    const cNodeConnection* second = connections_[end][1];
    if (first == nullptr || second == nullptr || first->GetFarNode(this) == nullptr)
    {
        return nullptr;
    }
    return second->GetFarNode(this);
}

void cNode::ComputeFrogGeometry(int end, const FrogGradients* given)
{
    // While a layout loads, the link of slot 1 may arrive before that of
    // slot 0; the frog is found once both are there.
    if (FrogFarNode(end) == nullptr)
    {
        return;
    }
    const cNodeConnection* roads[2] = {connections_[end][0], connections_[end][1]};
    const cNode* fars[2] = {roads[0]->GetFarNode(this), roads[1]->GetFarNode(this)};
    const FrogGradients gradients =
        given != nullptr ? *given : FrogGradients{gradientAngle_, fars[1]->gradientAngle_};

    Rail rails[2];
    double farHeadings[2];
    for (int road = 0; road < 2; ++road)
    {
        const cLink* link = roads[road]->link;
        // The count divides 1.0 below, so a road without segments ends the search.
        if (link->GetSegmentCount() <= 0)
        {
            return;
        }
        const cNode* far = fars[road];
        // Arms are signed, positive at end 0 and negative at end 1 (SetControlArms), so adding arm
        // times heading reaches out along the road from either end. Heading 0 with arm -10 puts
        // the control point 10 m behind the node in y.
        const float arm = roads[road]->controlArm;
        const float farArm = far->GetControlArm(link);
        Rail& rail = rails[road];
        rail.x[0] = x_;
        rail.y[0] = y_;
        rail.x[1] = static_cast<float>(x_ + arm * std::sin(heading_));
        rail.y[1] = static_cast<float>(y_ + arm * std::cos(heading_));
        rail.x[2] = static_cast<float>(far->x_ + farArm * std::sin(far->heading_));
        rail.y[2] = static_cast<float>(far->y_ + farArm * std::cos(far->heading_));
        rail.x[3] = far->x_;
        rail.y[3] = far->y_;
        rail.step = 1.0 / link->GetSegmentCount();

        // For the sideways shift only: the far heading taken within a
        // quarter turn of ours, so both rails shift to the same side.
        double farHeading = far->heading_ >= UnsetHeading ? heading_ : far->heading_;
        // Whole half turns at once: a heading read from a damaged file may
        // lie so far out that taking one off changes nothing.
        if (std::fabs(farHeading - heading_) > 4.0 * std::numbers::pi)
        {
            farHeading = heading_ + std::fmod(farHeading - heading_, std::numbers::pi);
        }
        // With our heading at 0.2 and the far one at 3.0 the difference is 2.8, more than a
        // quarter turn, so the far heading becomes about -0.14: the same line read the other way.
        while (farHeading - heading_ >= std::numbers::pi / 2.0)
        {
            farHeading -= std::numbers::pi;
        }
        while (farHeading - heading_ <= -std::numbers::pi / 2.0)
        {
            farHeading += std::numbers::pi;
        }
        farHeadings[road] = farHeading;
    }

    const cTrackType* type = TrackTypeList.FindById(roads[0]->link->GetTrackTypeId());
    float gauge = type != nullptr ? type->GetGauge() : 1.0f;
    const double turn =
        WrapToHalfTurn(Bearing(x_, y_, fars[0]->x_, fars[0]->y_) - Bearing(x_, y_, fars[1]->x_, fars[1]->y_));
    // A positive gauge shifts road 0 to the right of the heading and road 1 to the left. That
    // faces the rails towards each other at end 0 when road 0 lies left of road 1; roads at end 1
    // run against the heading, so the test is reversed there.
    if ((end == 1 && turn < 0.0) || (end == 0 && turn > 0.0))
    {
        gauge = -gauge;
    }

    for (int road = 0; road < 2; ++road)
    {
        const float side = road == 0 ? gauge / 2.0f : -gauge / 2.0f;
        for (int point = 0; point < 4; ++point)
        {
            // An end and its control point shift by the same vector, which keeps the curve's
            // direction at both nodes. Between them the result only approximates a rail at
            // constant distance.
            const double theta = point < 2 ? heading_ : farHeadings[road];
            rails[road].x[point] += static_cast<float>(side * std::cos(theta));
            rails[road].y[point] -= static_cast<float>(side * std::sin(theta));
        }
    }

    double t[2] = {0.05, 0.05};
    float previousX[2];
    float previousY[2];
    float currentX[2];
    float currentY[2];
    bool hit = false;
    float frogX = 0.0f;
    float frogY = 0.0f;
    // At least one parameter grows on each pass, so the search ends at a crossing or when either
    // road has been run to its end.
    while (t[0] < 1.0 && t[1] < 1.0)
    {
        for (int road = 0; road < 2; ++road)
        {
            rails[road].At(t[road] - rails[road].step / 10.0, previousX[road], previousY[road]);
            rails[road].At(t[road], currentX[road], currentY[road]);
        }
        if (CrossWithinFirst(previousX[0], previousY[0], currentX[0], currentY[0], previousX[1], previousY[1],
                             currentX[1], currentY[1], frogX, frogY))
        {
            hit = true;
            break;
        }
        const float fromStart0 = PlanDistance(rails[0].x[0], rails[0].y[0], currentX[0], currentY[0]);
        const float fromStart1 = PlanDistance(rails[1].x[0], rails[1].y[0], currentX[1], currentY[1]);
        // Only the current step of each rail is compared, so the rail that is nearer its start
        // moves on. Otherwise one could run past the crossing before the other came up to it.
        const int advancing = fromStart0 < fromStart1 ? 0 : 1;
        t[advancing] += rails[advancing].step / 10.0;
    }
    if (!hit)
    {
        return;
    }
    frogX_ = frogX;
    frogY_ = frogY;

    double chordStart[2];
    double chordEnd[2];
    for (int road = 0; road < 2; ++road)
    {
        const double tenth = rails[road].step / 10.0;
        const float segment = PlanDistance(previousX[road], previousY[road], currentX[road], currentY[road]);
        const float intoSegment = PlanDistance(previousX[road], previousY[road], frogX, frogY);
        // The crossing's parameter, taken in proportion along the last step. With t 0.4, a tenth
        // of 0.005 and a crossing 0.3 m into a 1.2 m step it is 0.395 + 0.00125 = 0.39625.
        const double refined = (t[road] - tenth) + (segment > 0.0f ? tenth * intoSegment / segment : 0.0);
        // The chord around the crossing gives the rail's direction and must stay on the curve.
        // With a tenth of 0.1, a crossing at 0.06 gets the chord 0.03 to 0.09, and one at 0.96
        // gets 0.94 to 0.98.
        double halfWidth = tenth;
        if (halfWidth > refined)
        {
            halfWidth = refined / 2.0;
        }
        if (refined + halfWidth > 1.0)
        {
            halfWidth = (1.0 - refined) / 2.0;
        }
        chordStart[road] = refined - halfWidth;
        chordEnd[road] = refined + halfWidth;
    }

    const cNode* far1 = fars[1];
    const float z1 = z_ + static_cast<float>(roads[0]->controlArm * std::sin(gradients.here));
    const float z2 =
        far1->z_ + static_cast<float>(far1->GetControlArm(roads[1]->link) * std::sin(gradients.far));
    const double refined1 = (chordStart[1] + chordEnd[1]) / 2.0;
    frogZ_ = BezierPoint(refined1, z_, z1, z2, far1->z_);
    float startX[2];
    float startY[2];
    float endX[2];
    float endY[2];
    for (int road = 0; road < 2; ++road)
    {
        rails[road].At(chordStart[road], startX[road], startY[road]);
        rails[road].At(chordEnd[road], endX[road], endY[road]);
    }
    const float rise =
        BezierPoint(chordEnd[1], z_, z1, z2, far1->z_) - BezierPoint(chordStart[1], z_, z1, z2, far1->z_);
    // A road climbing away from the node gives a negative value: a rise of 0.1 m over a 10 m chord
    // is about -0.01.
    frogGradient_ = static_cast<float>(
        -std::atan2(static_cast<double>(rise),
                    static_cast<double>(PlanDistance(startX[1], startY[1], endX[1], endY[1]))));

    const float chord0 = static_cast<float>(Bearing(startX[0], startY[0], endX[0], endY[0]));
    const float chord1 = static_cast<float>(Bearing(startX[1], startY[1], endX[1], endY[1]));
    // With a positive gauge from the track type, road 0 supplies angle A whenever turn is
    // positive, at either end of the node.
    if ((end == 1 && gauge > 0.0f) || (end == 0 && gauge <= 0.0f))
    {
        frogAngleA_ = chord0;
        frogAngleB_ = chord1;
    }
    else
    {
        frogAngleA_ = chord1;
        frogAngleB_ = chord0;
    }
}
