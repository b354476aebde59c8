/*
 * Turns a limit held in mph into three things: a limit set on each matching train that arrives, a
 * target for trains looking ahead, and a route request to the next signal. OnTrain starts the walk
 * of RequestRoutesAhead, which calls OnLookAhead on the features it meets, so a restriction
 * further along can add its own target during that walk. SetLimit is the gate for values from the
 * record and the page, so the rest of the code can count on a limit from 0 to MostLimit. The page
 * works in whole units of the layout's own system and is converted on the way in and out.
 */
#include "features/Speed.h"

#include "app/LayoutGlobals.h"
#include "app/LayoutVersion.h"
#include "app/TrackDoc.h"
#include "features/FeatureDrawer.h"
#include "network/Node.h"
#include "signalling/Signal.h"
#include "trains/Train.h"

#include <algorithm>
#include <cmath>

double MphToKmh(double mph)
{
    // The factor is exactly 1.6, so 60 mph gives 96. A whole km/h figure survives the trip through
    // KmhToMph and back: 100 becomes 62.5 mph and then 100 again, so the page's cut to a whole
    // number loses nothing.
    return mph * 200.0 / 125.0;
}

const platform::RuntimeClass cSpeed::Class("cSpeed", 1,
                                           []() -> platform::Serializable* { return new cSpeed(nullptr); });

namespace
{

constexpr double SpeedMetresPerSecondPerMph = 0.44704;
// mph from km/h, as the page shows them.
double KmhToMph(double kmh)
{
    return kmh * 125.0 / 200.0;
}

constexpr float NodeSearchRadius = 2.0f;
constexpr int LongestWalk = 250;
// The depth of the route request the signal ahead is asked for.
constexpr int RouteRequestDepth = 2;

} // namespace

cSpeed::cSpeed(cTrackDoc* document) : ownerDocument_(document)
{
    typeName_ = "Speed";
}

std::unique_ptr<cFeature> cSpeed::Create(cTrackDoc* document)
{
    return std::make_unique<cSpeed>(document);
}

// The route request comes before the route filter and does not depend on it: a train the filter
// turns away still gets its signal asked, unless it drives on sight. The limit is converted for
// the train, so 60 mph is set as about 26.82 metres per second.
int cSpeed::OnTrain(CTrain* train, int arriving, int upDown, LayoutView*)
{
    if (upDown == updn_ && arriving && !train->GetDriveOnSight())
        RequestRoutesAhead(train);
    if (!arriving || !MatchRoute(train->GetRoute(), train->GetUpDown(), train))
        return 0;
    train->SetSpeedLimit(static_cast<float>(static_cast<float>(limit_) * SpeedMetresPerSecondPerMph));
    return 1;
}

void cSpeed::RequestRoutesAhead(CTrain* train)
{
    if (!ownerDocument_)
        return;
    float midX = 0.0f;
    float midY = 0.0f;
    train->GetMidPoint(midX, midY);
    const cNode* start = ownerDocument_->FindNearestNode(midX, midY, NodeSearchRadius);
    if (!start)
        return;
    float x = 0.0f;
    float y = 0.0f;
    start->GetPositionXY(x, y);
    // The node behind the start tells ChooseExit which way the train came. If there is none, the
    // pair keeps -1, -1.
    float previousX = -1.0f;
    float previousY = -1.0f;
    int direction = updn_ != 0 ? 1 : 0;
    start->GetFarNodePosition(previousX, previousY, 1 - direction, 0);
    const std::string route = train->GetRoute();

    for (int step = 0; step < LongestWalk; ++step)
    {
        if (x == previousX && y == previousY)
            return;
        const cNode* node = ownerDocument_->FindNearestNode(x, y, NodeSearchRadius);
        if (!node)
            return;
        int end = 0;
        int slot = 0;
        node->ChooseExit(train, previousX, previousY, end, slot);
        // The exit chosen decides which features count from here on, because the direction can
        // change where links join end to end differently.
        direction = end;
        // Without a far node the walk stands still and ends next time round.
        float nextX = x;
        float nextY = y;
        node->GetFarNodePosition(nextX, nextY, end, slot);

        bool found = false;
        for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
        {
            if (feature->GetUpDn() != direction)
                continue;
            feature->OnLookAhead(x, y, train, direction, "");
            if (feature->IsType("stop") && feature->MatchRoute(route, direction, train))
            {
                found = true;
                break;
            }
            // Point indicators and crossing gates are signals in the code
            // but not by type: the walk passes them by.
            auto* signal = feature->IsType("signal") ? dynamic_cast<cSignal*>(feature) : nullptr;
            if (signal != nullptr)
            {
                signal->RequestRoute(route, train, RouteRequestDepth);
                if (signal->IsOn())
                    train->SetSignalStop(1, x, y);
                // Unlike a stop, a signal does not break off the loop, so the other features of
                // this node still get their look-ahead before the walk ends.
                found = true;
            }
        }
        if (found)
            return;
        previousX = x;
        previousY = y;
        x = nextX;
        y = nextY;
    }
}

void cSpeed::OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route)
{
    // A limit of 0 adds no target. The target takes whole mph, so 62.5 is passed as 62, and
    // MostLimit keeps the value well within 16 bits.
    if (limit_ != 0.0)
        AddTrainTarget(static_cast<std::int16_t>(static_cast<std::uint16_t>(limit_)), x, y, train, upDown, route,
                       "");
}

void cSpeed::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        archive << only_ << except_ << routeList_ << limit_ << updn_ << showSign_ << signType_;
        return;
    }
    archive >> only_ >> except_ >> routeList_;
    if (LayoutFileVersion >= LayoutVersion::SpeedLimitAsDouble)
    {
        archive >> limit_;
    }
    else
    {
        // Older records hold the limit as a 32-bit integer; reading a double there would take
        // bytes of the fields that follow.
        std::int32_t limit = 0;
        archive >> limit;
        limit_ = limit;
    }
    SetLimit(limit_);
    if (LayoutFileVersion >= LayoutVersion::SignUpDn)
        archive >> updn_;
    if (LayoutFileVersion >= LayoutVersion::SignBoards)
        archive >> showSign_ >> signType_;
}

void cSpeed::BuildGeometry(FeatureDrawer& drawer, int, cNode* node)
{
    drawer.Draw(*this, node);
}

void cSpeed::SetLimit(double limit)
{
    // NaN needs its own test, since clamp compares and would let it through.
    limit_ = std::isnan(limit) ? 0.0 : std::clamp(limit, 0.0, MostLimit);
}

SpeedPage cSpeed::OpenPage() const
{
    SpeedPage page;
    page.filter = FilterPageFieldsOf(*this);
    const bool metric = ownerDocument_ && ownerDocument_->IsMetric();
    page.speed = static_cast<std::int32_t>(metric ? MphToKmh(limit_) : limit_);
    page.showSign = showSign_ != 0;
    page.signType = signType_;
    return page;
}

bool cSpeed::ClosePage(const SpeedPage& page, bool ok)
{
    if (ok)
    {
        TakeFilterPageFields(*this, page.filter);
        const bool metric = ownerDocument_ && ownerDocument_->IsMetric();
        SetLimit(metric ? KmhToMph(page.speed) : page.speed);
        showSign_ = page.showSign ? 1 : 0;
        // The model pointer goes with the old sign type, so it is dropped only when the type
        // changes.
        if (page.signType != signType_)
            signModel_ = nullptr;
        signType_ = page.signType;
        if (ownerDocument_)
            ownerDocument_->SetModifiedFlag();
    }
    return page.filter.remove != 0;
}
