#include "app/TrackDoc.h"
#include "common/Bezier.h"
#include "library/TrackList.h"
#include "network/CurvePiece.h"
#include "network/CurveStepping.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/PlanGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{

// True when (x, y) lies farther than `margin` beyond both end points on one
// axis: the quick rejection before any curve is sampled.
bool OutsideEndBox(float x, float y, float x0, float y0, float x3, float y3, float margin)
{
    return (x - margin > x0 && x - margin > x3) || (x + margin < x0 && x + margin < x3) ||
           (y - margin > y0 && y - margin > y3) || (y + margin < y0 && y + margin < y3);
}

// The plan velocity of a cubic Bezier, from the differences of its control
// points, taken once for the many points a walk along the curve asks for.
class BezierVelocity
{
public:
    BezierVelocity(const float* x, const float* y)
        : x_{x[1] - x[0], x[2] - x[1], x[3] - x[2]}, y_{y[1] - y[0], y[2] - y[1], y[3] - y[2]}
    {
    }

    void At(double t, double& dx, double& dy) const
    {
        const double u = 1.0 - t;
        dx = 3.0 * u * u * x_[0] + 6.0 * u * t * x_[1] + 3.0 * t * t * x_[2];
        dy = 3.0 * u * u * y_[0] + 6.0 * u * t * y_[1] + 3.0 * t * t * y_[2];
    }

    double Speed(double t) const
    {
        double dx = 0.0;
        double dy = 0.0;
        At(t, dx, dy);
        return std::sqrt(dx * dx + dy * dy);
    }

private:
    // The differences as the curve's floats give them.
    std::array<double, 3> x_;
    std::array<double, 3> y_;
};

} // namespace

template <typename ToleranceAt>
float cLink::SearchQuarters(const Curve& curve, float x, float y, ToleranceAt&& toleranceSquaredAt,
                            bool inclusive, LinkSearchResult* result, float* bestDistance) const
{
    const float qx = x - curve.originX;
    const float qy = y - curve.originY;
    // A curve point from the first node, and its squared distance from
    // the point sought.
    struct Sample
    {
        float x;
        float y;
        float squared;
    };
    auto sample = [&](double t)
    {
        Sample at{BezierPoint(t, curve.x[0], curve.x[1], curve.x[2], curve.x[3]),
                  BezierPoint(t, curve.y[0], curve.y[1], curve.y[2], curve.y[3]), 0.0f};
        const float dx = at.x - qx;
        const float dy = at.y - qy;
        at.squared = dx * dx + dy * dy;
        return at;
    };
    auto squared = [&](double t) { return sample(t).squared; };
    auto passes = [&](float distanceSquared, double mid)
    {
        const float toleranceSquared = toleranceSquaredAt(mid);
        return inclusive ? distanceSquared <= toleranceSquared : distanceSquared < toleranceSquared;
    };
    auto found = [&](double t, float distanceSquared)
    {
        if (result != nullptr)
        {
            curve.At(t, result->x, result->y);
            result->z = curve.HeightAt(t);
            result->t = static_cast<float>(t);
        }
        return std::sqrt(distanceSquared);
    };

    double lo = 0.0;
    double hi = 1.0;
    // The bounds' points are kept for the span between them.
    Sample low = sample(lo);
    Sample high = sample(hi);
    float lowSquared = low.squared;
    float highSquared = high.squared;
    float first = lowSquared;
    float third = highSquared;
    // A point or curve that is no number would never narrow down.
    while (std::isfinite(lowSquared) && std::isfinite(highSquared))
    {
        first = squared(lo + (hi - lo) / 4.0);
        third = squared(lo + 3.0 * (hi - lo) / 4.0);
        if (!std::isfinite(first) || !std::isfinite(third))
        {
            break;
        }
        if (first < third)
        {
            hi = (lo + hi) / 2.0;
            if (passes(first, hi))
            {
                return found(hi, first);
            }
            high = sample(hi);
            if (high.squared > highSquared)
            {
                break;
            }
            highSquared = high.squared;
        }
        else
        {
            lo = (lo + hi) / 2.0;
            if (passes(third, lo))
            {
                return found(lo, third);
            }
            low = sample(lo);
            if (low.squared > lowSquared)
            {
                break;
            }
            lowSquared = low.squared;
        }
        // As Curve::At gives them.
        const float loX = curve.originX + low.x;
        const float loY = curve.originY + low.y;
        const float hiX = curve.originX + high.x;
        const float hiY = curve.originY + high.y;
        const float span = (hiX - loX) * (hiX - loX) + (hiY - loY) * (hiY - loY);
        if (lowSquared > span && highSquared > span)
        {
            break;
        }
    }
    if (bestDistance != nullptr)
    {
        *bestDistance = std::sqrt(std::min(first, third));
    }
    return -10.0f;
}

float cLink::DistanceToPoint(float x, float y, float* bestDistance) const
{
    const Curve& curve = curve_;
    if (!hasCurve_ || !std::isfinite(length_) ||
        OutsideEndBox(x, y, curve.originX, curve.originY, curve.originX + curve.x[3],
                      curve.originY + curve.y[3], length_))
    {
        if (bestDistance != nullptr)
        {
            *bestDistance = -1.0f;
        }
        return -1.0f;
    }
    return SearchQuarters(
        curve, x, y, [](double) { return 1.0f; }, false, nullptr, bestDistance);
}

bool cLink::InSearchReach(float x, float y, bool cutLinksOnly) const
{
    const Curve& curve = curve_;
    return !(cutLinksOnly && (cuttingFlags_ & (AutomaticCutting | RockCutting | Formation)) == 0) &&
           hasCurve_ && std::isfinite(length_) &&
           !OutsideEndBox(x, y, curve.originX, curve.originY, curve.originX + curve.x[3],
                          curve.originY + curve.y[3], length_ + cutWidth_);
}

float cLink::SearchDistance(float x, float y, LinkSearchResult* result, bool cutLinksOnly) const
{
    if (!InSearchReach(x, y, cutLinksOnly))
    {
        return -1.0f;
    }
    const Curve& curve = curve_;
    const float toleranceSquared = cutWidth_ * cutWidth_;
    return SearchQuarters(
        curve, x, y, [=](double) { return toleranceSquared; }, true, result, nullptr);
}

float cLink::SearchDistance3D(const cTrackDoc& document, float x, float y, float margin,
                              LinkSearchResult* result, bool cutLinksOnly) const
{
    if (!InSearchReach(x, y, cutLinksOnly))
    {
        return -1.0f;
    }
    const Curve& curve = curve_;
    // The formation reaches farther where the track stands high on an
    // embankment or deep in a cutting; a rock face stands steeper.
    auto toleranceSquaredAt = [&](double mid)
    {
        float curveX = 0.0f;
        float curveY = 0.0f;
        curve.At(mid, curveX, curveY);
        const float track = curve.HeightAt(mid);
        float ground = 0.0f;
        if (!document.GetTerrainHeight(curveX, curveY, ground))
        {
            ground = 0.0f;
        }
        float reach = cutWidth_ - margin;
        if (track > ground)
        {
            reach += (track - ground) * 0.5f;
        }
        else if ((cuttingFlags_ & RockCutting) != 0)
        {
            reach += (ground - track) * 0.125f;
        }
        else
        {
            reach += (ground - track) * 0.5f;
        }
        // A margin larger than the reach leaves nothing within it; squaring
        // would turn it into a reach again.
        return reach >= 0.0f ? reach * reach : -1.0f;
    };
    return SearchQuarters(curve, x, y, toleranceSquaredAt, true, result, nullptr);
}

bool cLink::NearestPoint(float x, float y, float& along, float& length, float* height, float tolerance) const
{
    double t = 0.0;
    float walked = 0.0f;
    if (!WalkToPoint(x, y, tolerance, &walked, t))
    {
        return false;
    }
    along = walked;
    length = length_;
    if (height != nullptr)
    {
        *height = curve_.HeightAt(std::min(t, 1.0));
    }
    return true;
}

bool cLink::HeightNear(float x, float y, float tolerance, float& height) const
{
    double t = 0.0;
    if (!WalkToPoint(x, y, tolerance, nullptr, t))
    {
        return false;
    }
    height = curve_.HeightAt(std::min(t, 1.0));
    return true;
}

bool cLink::MayFindHeightNear(float x, float y, float tolerance, double low, double high) const
{
    if (!hasCurve_)
    {
        return false;
    }
    const Curve& curve = curve_;
    // Measured as the walk measures, from the first node in float.
    const float qx = x - curve.originX;
    const float qy = y - curve.originY;
    // A plan that is no finite number rules nothing out, and heights that
    // are none no height.
    bool finitePlan = std::isfinite(qx) && std::isfinite(qy) && std::isfinite(tolerance);
    bool finiteHeights = std::isfinite(low) && std::isfinite(high);
    double extent = std::max(std::fabs(qx), std::fabs(qy));
    double tallest = std::max(std::fabs(low), std::fabs(high));
    for (int i = 0; i < 4; ++i)
    {
        finitePlan = finitePlan && std::isfinite(curve.x[i]) && std::isfinite(curve.y[i]);
        finiteHeights = finiteHeights && std::isfinite(curve.z[i]);
        extent = std::max(
            {extent, std::fabs(static_cast<double>(curve.x[i])), std::fabs(static_cast<double>(curve.y[i]))});
        tallest = std::max(tallest, std::fabs(static_cast<double>(curve.z[i])));
    }
    if (!finitePlan)
    {
        return true;
    }
    if (!finiteHeights)
    {
        low = -std::numeric_limits<double>::infinity();
        high = std::numeric_limits<double>::infinity();
        tallest = 0.0;
    }
    // The walk's samples, distances and heights are rounded to float, a few
    // parts in ten million of the numbers involved: these margins are far
    // above that.
    const double reach = static_cast<double>(tolerance) + 0.01 + extent * 1.0e-5;
    const double heightMargin = 0.001 + tallest * 1.0e-5;
    // Six halvings leave pieces whose control points stray from their chord
    // some four thousand times less than the whole curve's.
    constexpr int Halvings = 6;
    return CurvePiece::Of(curve.x, curve.y, curve.z)
        .MayReach(qx, qy, reach, low - heightMargin, high + heightMargin, Halvings);
}

bool cLink::WalkToPoint(float x, float y, float tolerance, float* walked, double& t) const
{
    if (!hasCurve_)
    {
        return false;
    }
    const Curve& curve = curve_;
    const float qx = x - curve.originX;
    const float qy = y - curve.originY;
    if (OutsideEndBox(qx, qy, 0.0f, 0.0f, curve.x[3], curve.y[3], length_))
    {
        return false;
    }
    // The curve stays inside the box of its control points: a point farther
    // than the tolerance from that box can match no sample.
    const auto [minX, maxX] = std::minmax({curve.x[0], curve.x[1], curve.x[2], curve.x[3]});
    const auto [minY, maxY] = std::minmax({curve.y[0], curve.y[1], curve.y[2], curve.y[3]});
    if (qx < minX - tolerance || qx > maxX + tolerance || qy < minY - tolerance || qy > maxY + tolerance)
    {
        return false;
    }

    // The fastest the curve moves per unit of t: its velocity stays within
    // the hull of three times its control legs.
    double fastest = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        fastest =
            std::max(fastest, 3.0 * PlanDistance(curve.x[i], curve.y[i], curve.x[i + 1], curve.y[i + 1]));
    }

    // The step starts near half a metre and shrinks to a tenth of the
    // distance left as the walk closes in on the point.
    float remaining = 2.0f * length_;
    double step = 1.0 / (2.0 * length_);
    t = 0.0;
    float walkedSoFar = 0.0f;
    float previousX = 0.0f;
    float previousY = 0.0f;
    while (t < 1.0)
    {
        const double shrunk = std::max(std::fabs(remaining / length_ / 10.0), 0.0001);
        if (shrunk < step)
        {
            step = shrunk;
        }
        step = std::max(step, 0.0001);
        t += step;
        float px = curve.x[3];
        float py = curve.y[3];
        if (t <= 1.0)
        {
            px = BezierPoint(t, curve.x[0], curve.x[1], curve.x[2], curve.x[3]);
            py = BezierPoint(t, curve.y[0], curve.y[1], curve.y[2], curve.y[3]);
        }
        remaining = PlanDistance(qx, qy, px, py);
        if (remaining < tolerance)
        {
            if (walked != nullptr)
            {
                *walked = walkedSoFar;
            }
            return true;
        }
        if (walked != nullptr)
        {
            walkedSoFar += PlanDistance(previousX, previousY, px, py);
            previousX = px;
            previousY = py;
            continue;
        }
        // Without the distance walked, the samples that cannot come within
        // the tolerance, nor near enough to shrink the step, are passed
        // over: t advances through them as it would have, so the walk meets
        // the same samples after them. The margins cover rounding.
        const double move = step * fastest * 1.001 + 0.001;
        const double keepsAway = std::max<double>(tolerance, 10.0 * length_ * step) * 1.001 + 0.01;
        for (double spare = remaining - keepsAway; spare >= move && t + step < 1.0; spare -= move)
        {
            t += step;
        }
    }
    return false;
}

float cLink::PositionAtDistance(const cNode* fromNode, float distance, float& x, float& y, float& z,
                                const cLink** outLink, double* outHeading, float* outWireHeight) const
{
    const bool fromEnd = fromNode != nullptr && fromNode == endNode_;
    const cNode* near = fromEnd ? endNode_ : startNode_;
    const cNode* far = fromEnd ? startNode_ : endNode_;
    if (!hasCurve_)
    {
        return 0.0f;
    }
    Curve curve = fromEnd ? curve_.Reversed() : curve_;
    const cTrackType* type = TrackTypeList.FindById(trackTypeId_);
    if (type != nullptr && type->IsCable())
    {
        // The inner control points at a quarter and three quarters of the
        // chord make the curve the chord itself, walked evenly.
        for (float* axis : {curve.x, curve.y, curve.z})
        {
            const float across = axis[3] - axis[0];
            axis[1] = axis[0] + across / 4.0f;
            axis[2] = axis[0] + across * 3.0f / 4.0f;
        }
    }
    const float chord = PlanDistance(0.0f, 0.0f, curve.x[3], curve.y[3]);
    if (distance <= 0.0f || !(chord > 0.0f))
    {
        near->GetPosition(x, y, z);
        if (outHeading != nullptr)
        {
            *outHeading = near->GetHeading();
            if (fromNode != nullptr && fromNode->GetLink(1, 0) == this)
            {
                *outHeading += std::numbers::pi;
            }
        }
        return 0.0f;
    }

    // Arc length is walked in steps of at most ten metres, each measured with
    // Simpson's rule on the curve's speed; near the target each step aims at
    // it from where the last one landed, back as well as forth, so the walk
    // ends within a fraction of a millimetre. Past the far node it stops at
    // its first step beyond t = 1.
    constexpr double LongestStep = 10.0;
    constexpr double CloseEnough = 0.0001;
    constexpr double ShorterStep = 0.8;
    // The speed where a step lands is the one the next step starts from.
    const BezierVelocity velocity(curve.x, curve.y);
    double t = 0.0;
    double walked = 0.0;
    double speed = velocity.Speed(t);
    while (t <= 1.0)
    {
        const double remaining = distance - walked;
        if (std::fabs(remaining) <= CloseEnough || !(speed > 0.0))
        {
            break;
        }
        const double step = CurveStepping::ShorterSteps ? remaining * ShorterStep : remaining;
        const double next = t + std::clamp(step, -LongestStep, LongestStep) / speed;
        const double nextSpeed = velocity.Speed(next);
        walked += (next - t) / 6.0 * (speed + 4.0 * velocity.Speed((t + next) / 2.0) + nextSpeed);
        t = next;
        speed = nextSpeed;
    }

    curve.At(t, x, y);
    z = curve.HeightAt(t);
    if (outHeading != nullptr)
    {
        double dx = 0.0;
        double dy = 0.0;
        velocity.At(t, dx, dy);
        *outHeading = std::atan2(dx, dy);
    }
    if (outWireHeight != nullptr)
    {
        *outWireHeight =
            static_cast<float>(near->GetWireHeight() + (far->GetWireHeight() - near->GetWireHeight()) * t);
    }
    if (outLink != nullptr)
    {
        *outLink = this;
    }
    return static_cast<float>(length_ * t);
}

void cLink::OffsetPointFromNode(const cNode* node, float& across, float& along, float& up, float addAcross,
                                float addAlong, float addUp) const
{
    OffsetPointFromNodeForFeature(node, node, across, along, up, addAcross, addAlong, addUp);
}

void cLink::OffsetPointFromNodeForFeature(const cNode* reference, const cNode* fromNode, float& across,
                                          float& along, float& up, float addAcross, float addAlong,
                                          float addUp) const
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    double heading = 0.0;
    PositionAtDistance(fromNode, along + addAlong, x, y, z, nullptr, &heading);
    const float offset = across + addAcross;
    float nx = 0.0f;
    float ny = 0.0f;
    float nz = 0.0f;
    reference->GetPosition(nx, ny, nz);
    across = static_cast<float>(std::cos(heading) * offset + (x - nx));
    along = static_cast<float>((y - ny) - std::sin(heading) * offset);
    up = z - nz + up + addUp;
}

bool cLink::FoulingPoint(const cLink& other, const cNode* fromNode, float& x, float& y) const
{
    if (!hasCurve_ || !std::isfinite(length_))
    {
        return false;
    }
    const Curve& curve = curve_;
    const bool fromEnd = fromNode != nullptr && fromNode == endNode_;
    const int count = static_cast<int>(length_ + 1.0f);
    auto parameter = [&](int i)
    {
        const double share = static_cast<double>(i) / count;
        return fromEnd ? 1.0 - share : share;
    };
    for (int i = 0; i <= count; ++i)
    {
        float px = 0.0f;
        float py = 0.0f;
        curve.At(parameter(i), px, py);
        const float distance = other.DistanceToPoint(px, py);
        if (distance > -1.0f && distance < 4.0f)
        {
            curve.At(parameter(std::max(i - 1, 0)), x, y);
            return true;
        }
    }
    return false;
}
