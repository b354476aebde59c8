/*
 * Turns on driving on sight for a train when it arrives and the route filter accepts it. The
 * option for stops and reverses travels with that call; it is kept as an integer for the archive
 * and shown as a bool on the page.
 */
#include "features/DrvOSght.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "trains/Train.h"

const platform::RuntimeClass
    cDrvOSght::Class("cDrvOSght", 1, []() -> platform::Serializable* { return new cDrvOSght(nullptr); });

cDrvOSght::cDrvOSght(cTrackDoc* document) : ownerDocument_(document)
{
    typeName_ = "dos";
}

std::unique_ptr<cFeature> cDrvOSght::Create(cTrackDoc* document)
{
    return std::make_unique<cDrvOSght>(document);
}

int cDrvOSght::OnTrain(CTrain* train, int arriving, int upDown, LayoutView*)
{
    // Acting only on arrival keeps the mode from being set again on each step the train stays at
    // the node.
    if (arriving && MatchRoute(train->GetRoute(), upDown, train))
        train->SetDriveOnSight(1, withStopsAndReverses_);
    return 0;
}

void cDrvOSght::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        archive << only_ << except_ << routeList_ << updn_ << withStopsAndReverses_;
        return;
    }
    archive >> only_ >> except_ >> routeList_ >> updn_;
    // Cleared first, so a record too old to hold the option leaves it off.
    withStopsAndReverses_ = 0;
    if (LayoutFileVersion >= LayoutVersion::DriveOnSightStops)
        archive >> withStopsAndReverses_;
}

DriveOnSightPage cDrvOSght::OpenPage() const
{
    return {GetRouteFilterFields(*this), updn_, withStopsAndReverses_ != 0, false};
}

bool cDrvOSght::ClosePage(const DriveOnSightPage& page, bool ok)
{
    if (ok)
    {
        updn_ = page.updn;
        SetRouteFilterFields(*this, page.filter);
        SetWithStopsAndReverses(page.withStopsAndReverses);
        if (ownerDocument_)
            ownerDocument_->SetModifiedFlag();
    }
    return page.remove;
}
