/*
 * Adds a release to the signal at a stored target position when a matching train arrives. x_ and
 * y_ hold that target and also serve as the switch: a 0 in either means there is none, so Create
 * gives a feature that does nothing until a target is set. OnTrain looks the signal up afresh on
 * each pass instead of keeping a pointer to it.
 */
#include "features/Release.h"

#include "app/TrackDoc.h"
#include "network/LayoutTransform.h"
#include "network/Node.h"
#include "signalling/Signal.h"
#include "trains/Train.h"

const platform::RuntimeClass cRelease::Class("cRelease", 1,
                                             []() -> platform::Serializable*
                                             { return new cRelease(nullptr, 0.0f, 0.0f); });

namespace
{

// How far from the target the signal's node may stand.
constexpr float TargetReach = 2.0f;

} // namespace

cRelease::cRelease(cTrackDoc* document, float targetX, float targetY) : cFeature(document)
{
    typeName_ = "Release";
    SetPosition(targetX, targetY);
}

std::unique_ptr<cFeature> cRelease::Create(cTrackDoc* document)
{
    return std::make_unique<cRelease>(document, 0.0f, 0.0f);
}

int cRelease::OnTrain(CTrain* train, int arriving, int, LayoutView*)
{
    // The filter gets the train's own up/down value, not the one passed in.
    if (!arriving || !MatchRoute(train->GetRoute(), train->GetUpDown(), train) || x_ == 0.0f || y_ == 0.0f ||
        !document_)
        return 0;
    cNode* node = document_->FindNearestNode(x_, y_, TargetReach);
    // With no node in reach the target is kept, so a later train tries again; only a node without
    // a signal clears it below.
    if (!node)
        return 0;
    for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
    {
        auto* signal = dynamic_cast<cSignal*>(feature);
        if (signal && feature->IsType("signal"))
        {
            // The first signal on the node gets the release, and any others there get none.
            signal->AddRelease();
            return 0;
        }
    }
    SetPosition(0.0f, 0.0f);
    return 0;
}

void cRelease::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
        archive << only_ << except_ << routeList_ << label_ << x_ << y_ << updn_;
    else
        archive >> only_ >> except_ >> routeList_ >> label_ >> x_ >> y_ >> updn_;
}

void cRelease::MoveTo(float, float) {}

void cRelease::Transform(const LayoutTransform& transform)
{
    x_ += transform.x0;
    y_ += transform.y0;
}

ReleasePage cRelease::OpenPage() const
{
    return {GetRouteFilterFields(*this), updn_, false};
}

bool cRelease::ClosePage(const ReleasePage& page, bool ok)
{
    if (ok)
    {
        SetRouteFilterFields(*this, page.filter);
        updn_ = page.updn;
        if (document_)
            document_->SetModifiedFlag();
    }
    return page.remove;
}
