#include "common/Bezier.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "network/PlanGeometry.h"

#include "app/TrackDoc.h"
#include "common/ProgramLog.h"
#include "features/Feature.h"
#include "platform/core/Host.h"

#include <cmath>
#include <numbers>

namespace
{

// A rail of a junction road: the road's curve in plan with its parameter
// step, shifted sideways onto the inner rail.
struct Rail
{
    float x[4];
    float y[4];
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
    const double denominator = rx * sy - ry * sx;
    if (denominator == 0.0)
    {
        return false;
    }
    const double u = ((cx - ax) * sy - (cy - ay) * sx) / denominator;
    if (!(u > 0.0 && u < 1.0))
    {
        return false;
    }
    x = static_cast<float>(ax + u * rx);
    y = static_cast<float>(ay + u * ry);
    return true;
}

} // namespace

void cNode::Update()
{
    // The gradient first: the links keep the heights of their curves, which
    // it shapes.
    UpdateGradientAngle();
    SetControlArms();
    CalcLinkCurves(nullptr, [](const cLink*) { return true; });
    FinishUpdate();
}

// What the curves of a node's links take from the node and may change as
// another link joins it: its gradient and the arm of each connection.
struct cNode::CurveInputs
{
    double gradient = 0.0;
    float arms[EndCount][SlotCount] = {};

    explicit CurveInputs(const cNode& node) : gradient(node.gradientAngle_)
    {
        for (int end = 0; end < EndCount; ++end)
        {
            for (int slot = 0; slot < SlotCount; ++slot)
            {
                const cNodeConnection* connection = node.connections_[end][slot];
                arms[end][slot] = connection != nullptr ? connection->controlArm : 0.0f;
            }
        }
    }

    // Whether `link` leaves the node with the inputs it had before; a value
    // that is no number counts as changed.
    bool KeptFor(const cNode& node, const cLink* link) const
    {
        if (!(node.gradientAngle_ == gradient))
        {
            return false;
        }
        for (int end = 0; end < EndCount; ++end)
        {
            for (int slot = 0; slot < SlotCount; ++slot)
            {
                const cNodeConnection* connection = node.connections_[end][slot];
                if (connection != nullptr && connection->link == link)
                {
                    return connection->controlArm == arms[end][slot];
                }
            }
        }
        return false;
    }
};

void cNode::UpdateJoined(cNode& first, cNode& second)
{
    // The curves of the links that were at either node already were computed
    // from the nodes as they stood: a curve whose node inputs stay as they
    // were would be built again only to be found unchanged.
    const CurveInputs firstBefore(first);
    const CurveInputs secondBefore(second);
    first.UpdateGradientAngle();
    second.UpdateGradientAngle();
    first.SetControlArms();
    second.SetControlArms();
    const auto unchanged = [&](const cLink* link, const cTrackDoc* document)
    {
        if (!link->IsGeometrySettled(document))
        {
            return false;
        }
        for (const cNode* node : {link->GetStartNode(), link->GetEndNode()})
        {
            if ((node == &first && !firstBefore.KeptFor(first, link)) ||
                (node == &second && !secondBefore.KeptFor(second, link)))
            {
                return false;
            }
        }
        return true;
    };
    first.CalcLinkCurves(nullptr, [&](const cLink* link) { return !unchanged(link, first.document_); });
    second.CalcLinkCurves(&first, [&](const cLink* link) { return !unchanged(link, second.document_); });
    first.FinishUpdate();
    second.FinishUpdate();
}

void cNode::SetControlArms()
{
    for (int end = 0; end < EndCount; ++end)
    {
        for (cNodeConnection* connection : connections_[end])
        {
            const cNode* far = connection != nullptr ? connection->GetFarNode(this) : nullptr;
            if (far != nullptr)
            {
                const float arm = PlanDistance(x_, y_, far->x_, far->y_) / 3.0f;
                connection->controlArm = end == 0 ? arm : -arm;
            }
        }
    }
}

template <typename Wanted> void cNode::CalcLinkCurves(const cNode* computed, Wanted&& wanted)
{
    for (const auto& slots : connections_)
    {
        for (const cNodeConnection* connection : slots)
        {
            const cNode* far = connection != nullptr ? connection->GetFarNode(this) : nullptr;
            if (far != nullptr && far != computed && wanted(connection->link))
            {
                connection->link->CalcGeometry(document_);
            }
        }
    }
}

void cNode::FinishUpdate()
{
    if (document_ != nullptr)
    {
        document_->UpdateLowestHeight(z_);
    }
    if (connections_[0][1] != nullptr)
    {
        ComputeFrogGeometry(0);
    }
    else if (connections_[1][1] != nullptr)
    {
        ComputeFrogGeometry(1);
    }
    for (cFeature* feature = features_; feature != nullptr; feature = feature->GetNext())
    {
        feature->ReleaseCache();
    }
}

void cNode::UpdateGradientAngle()
{
    float aheadX = 0.0f;
    float aheadY = 0.0f;
    float aheadZ = z_;
    float behindX = 0.0f;
    float behindY = 0.0f;
    float behindZ = z_;
    bool ahead = false;
    bool behind = false;
    bool level = false;
    for (int slot = SlotCount - 1; slot >= 0; --slot)
    {
        if (const cNodeConnection* connection = connections_[1][slot])
        {
            if (const cNode* far = connection->GetFarNode(this))
            {
                far->GetPosition(behindX, behindY, behindZ);
                behind = true;
                level = level || behindZ == z_;
            }
        }
        if (const cNodeConnection* connection = connections_[0][slot])
        {
            if (const cNode* far = connection->GetFarNode(this))
            {
                far->GetPosition(aheadX, aheadY, aheadZ);
                ahead = true;
                level = level || aheadZ == z_;
            }
        }
    }
    // An end without a link looks 10 m along the heading, at the node's
    // own height; a node level with a neighbour has no gradient to look for.
    if (!level && (!ahead || !behind))
    {
        const double sinH = std::sin(heading_);
        const double cosH = std::cos(heading_);
        if (!ahead)
        {
            aheadX = static_cast<float>(x_ + 10.0 * sinH);
            aheadY = static_cast<float>(y_ + 10.0 * cosH);
        }
        if (!behind)
        {
            behindX = static_cast<float>(x_ - 10.0 * sinH);
            behindY = static_cast<float>(y_ - 10.0 * cosH);
        }
    }
    gradientAngle_ = level ? 0.0
                           : -std::atan2(static_cast<double>(behindZ - aheadZ),
                                         static_cast<double>(PlanDistance(aheadX, aheadY, behindX, behindY)));
}

void cNode::AlignHeadingToNeighbours()
{
    cNodeConnection* ahead = connections_[0][0];
    cNodeConnection* behind = connections_[1][0];
    const cNode* aheadNode = ahead != nullptr ? ahead->GetFarNode(this) : nullptr;
    const cNode* behindNode = behind != nullptr ? behind->GetFarNode(this) : nullptr;
    if (aheadNode == nullptr)
    {
        aheadNode = this;
    }
    if (behindNode == nullptr)
    {
        behindNode = this;
    }
    SetHeading(Bearing(behindNode->x_, behindNode->y_, aheadNode->x_, aheadNode->y_));
    if (ahead != nullptr)
    {
        ahead->controlArm = PlanDistance(x_, y_, aheadNode->x_, aheadNode->y_) / 3.0f;
    }
    if (behind != nullptr)
    {
        behind->controlArm = -PlanDistance(x_, y_, behindNode->x_, behindNode->y_) / 3.0f;
    }
    Update();
    if (document_ != nullptr)
    {
        document_->SetModifiedFlag();
    }
}

void cNode::ComputeCant(float factor, float maximumDegrees)
{
    const cNode* behind = connections_[1][0] != nullptr ? connections_[1][0]->GetFarNode(this) : nullptr;
    const cNode* ahead = connections_[0][0] != nullptr ? connections_[0][0]->GetFarNode(this) : nullptr;
    if (behind == nullptr)
    {
        behind = this;
    }
    if (ahead == nullptr)
    {
        ahead = this;
    }
    const double towardBehind = Bearing(x_, y_, behind->x_, behind->y_);
    const double fromAhead = Bearing(ahead->x_, ahead->y_, x_, y_);
    const float maximum = maximumDegrees * 3.141f / 180.0f;
    const float cant = static_cast<float>(factor * (towardBehind - fromAhead) / 3.0);
    cant_ = std::fmax(-maximum, std::fmin(maximum, cant));
}

float cNode::CantForLink(const cLink* link) const
{
    for (const cNodeConnection* connection : connections_[0])
    {
        if (connection != nullptr && connection->link == link)
        {
            return -cant_;
        }
    }
    return cant_;
}

float cNode::CantAlongLink(const cLink* link, float distance) const
{
    if (link == nullptr)
    {
        return 0.0f;
    }
    if (distance < 0.0f)
    {
        platform::CurrentHost().Beep();
        LogDiagnostic("GetCant error");
    }
    const float here = CantForLink(link);
    const cNode* far = link->OtherNode(this);
    if (far == nullptr || !(link->GetLength() > 0.0f))
    {
        return here;
    }
    const float there = -far->CantForLink(link);
    return here + distance * (there - here) / link->GetLength();
}

float cNode::CantToward(float x, float y, float distance) const
{
    return CantAlongLink(LinkToward(x, y), distance);
}

void cNode::ComputeFrogGeometry(int end)
{
    const cNodeConnection* roads[2] = {connections_[end][0], connections_[end][1]};
    // While a layout loads, the link of slot 1 may arrive before that of
    // slot 0; the frog is found once both are there.
    if (roads[0] == nullptr || roads[1] == nullptr)
    {
        return;
    }
    const cNode* fars[2] = {roads[0]->GetFarNode(this), roads[1]->GetFarNode(this)};
    if (fars[0] == nullptr || fars[1] == nullptr)
    {
        return;
    }

    Rail rails[2];
    double farHeadings[2];
    for (int road = 0; road < 2; ++road)
    {
        const cLink* link = roads[road]->link;
        if (link->GetSegmentCount() <= 0)
        {
            return;
        }
        const cNode* far = fars[road];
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

    float gauge = 1.0f;
    const double turn =
        WrapToHalfTurn(Bearing(x_, y_, fars[0]->x_, fars[0]->y_) - Bearing(x_, y_, fars[1]->x_, fars[1]->y_));
    if ((end == 1 && turn < 0.0) || (end == 0 && turn > 0.0))
    {
        gauge = -gauge;
    }

    for (int road = 0; road < 2; ++road)
    {
        const float side = road == 0 ? gauge / 2.0f : -gauge / 2.0f;
        for (int point = 0; point < 4; ++point)
        {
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
        const double refined = (t[road] - tenth) + (segment > 0.0f ? tenth * intoSegment / segment : 0.0);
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
    const float z1 = z_ + static_cast<float>(roads[0]->controlArm * std::sin(gradientAngle_));
    const float z2 =
        far1->z_ + static_cast<float>(far1->GetControlArm(roads[1]->link) * std::sin(far1->gradientAngle_));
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
    frogGradient_ = static_cast<float>(
        -std::atan2(static_cast<double>(rise),
                    static_cast<double>(PlanDistance(startX[1], startY[1], endX[1], endY[1]))));

    const float chord0 = static_cast<float>(Bearing(startX[0], startY[0], endX[0], endY[0]));
    const float chord1 = static_cast<float>(Bearing(startX[1], startY[1], endX[1], endY[1]));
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
