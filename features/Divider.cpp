/*
 * Splits an arriving train that the route filter accepts. OnTrain gives the train its arrival
 * effects and a halt, then hands the cut position, both expanded route patterns and the reverse
 * flags to the train's Divide, which does the splitting. The settings come from the layout record
 * or from the page, and on both ways the uncouple count goes through HeldUncoupleCount. A label
 * missing from a record is filled in later through the base class.
 */
#include "features/Divider.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "features/RoutePattern.h"
#include "features/UncoupleCount.h"
#include "platform/core/Random.h"
#include "trains/Train.h"

const platform::RuntimeClass cDivider::Class("cDivider", 1,
                                             []() -> platform::Serializable*
                                             { return new cDivider(nullptr, 0.0f, 0.0f); });

namespace
{

// The train waits a random number of seconds from this base on.
constexpr int HaltStateBase = 15;
constexpr int HaltStateSpread = 15;

} // namespace

cDivider::cDivider(cTrackDoc* document, ReadingRecord) : ownerDocument_(document)
{
    typeName_ = "Divider";
}

cDivider::cDivider(cTrackDoc* document, float x, float y) : cDivider(document, ReadingRecord{})
{
    SetPosition(x, y);
    // The class factory above passes no document, so an object made that way starts without a
    // label.
    if (document)
        label_ = document->GetLabelNear(x, y);
}

std::unique_ptr<cFeature> cDivider::CreateForRecord(cTrackDoc* document)
{
    return std::make_unique<cDivider>(document, ReadingRecord{});
}

void cDivider::SetReverse(bool front, bool rear)
{
    frontReverse_ = front ? 1 : 0;
    rearReverse_ = rear ? 1 : 0;
}

std::string cDivider::FrontRouteFor(CTrain& train) const
{
    // The star is expanded first, so the number step works on the finished text, including
    // whatever was taken over from the train's route.
    return ExpandRouteNumber(ExpandRouteStar(frontRoute_, train.GetRoute()), train.GetNumber());
}

std::string cDivider::RearRouteFor(CTrain& train) const
{
    const std::string route = ExpandRouteStar(rearRoute_, train.GetRoute());
    if (route.find('#') == std::string::npos)
        return route;
    // The first vehicle of the detached part, or the first numbered one
    // behind it.
    CTrain* vehicle = &train;
    // With uncoupleAt_ 3 this steps from the first vehicle to the fourth, the first one behind the
    // cut. A shorter train ends on its last vehicle.
    for (int i = 0; i < uncoupleAt_ && vehicle->GetNextVehicle(); ++i)
        vehicle = vehicle->GetNextVehicle();
    // If no vehicle from here on has a number, the walk ends on the last one and the pattern is
    // expanded with an empty number.
    while (vehicle->GetNumber().empty() && vehicle->GetNextVehicle())
        vehicle = vehicle->GetNextVehicle();
    return ExpandRouteNumber(route, vehicle->GetNumber());
}

int cDivider::OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view)
{
    // Set before the filter is asked, so trains that are not divided get the location too.
    train->SetLocation(label_);
    if (!arriving || !MatchRoute(train->GetRoute(), upDown, train))
        return 0;

    train->SetFollowTarget(nullptr);
    ApplyCommonEffects(train);
    // A single vehicle has nothing to divide, but it has already had the doors, pantographs and
    // engine setting applied.
    if (!train->GetNextVehicle())
        return 0;

    // A draw of 47 leaves 2, which makes a halt of 17; remainders 0 to 14 span 15 to 29.
    train->Halt(HaltStateBase + platform::ProgramRandom().Next() % HaltStateSpread);
    train->SetPendingLabel(label_);
    // Both routes are worked out while the vehicles are still coupled, since RearRouteFor has to
    // walk past the cut to find its number.
    train->Divide(view, uncoupleAt_, RearRouteFor(*train), FrontRouteFor(*train), label_, frontReverse_ != 0,
                  rearReverse_ != 0, false);
    return 0;
}

void cDivider::OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route)
{
    AddTrainTarget(0, x, y, train, upDown, route, "Divider");
}

void cDivider::SerializeBody(platform::Archive& archive, cTrackDoc* document)
{
    if (archive.IsStoring())
    {
        // Loading reads the fields in this same order, with updn and the doors at the end because
        // older records lack them.
        archive << except_ << only_ << routeList_ << uncoupleAt_ << rearRoute_ << frontRoute_ << frontReverse_
                << rearReverse_ << label_ << updn_ << doorLeft_ << doorRight_;
        return;
    }
    // Older records begin with one extra byte, which must be consumed or every field after it
    // would be read out of step.
    if (LayoutFileVersion < LayoutVersion::DivideCombineUpDn)
    {
        std::uint8_t unused = 0;
        archive >> unused;
    }
    archive >> except_ >> only_ >> routeList_ >> uncoupleAt_ >> rearRoute_ >> frontRoute_ >> frontReverse_ >>
        rearReverse_ >> label_;
    if (LayoutFileVersion >= LayoutVersion::DivideCombineUpDn)
        archive >> updn_;
    if (LayoutFileVersion >= LayoutVersion::DivideCombineDoors)
        archive >> doorLeft_ >> doorRight_;
    uncoupleAt_ = HeldUncoupleCount(uncoupleAt_);
    // This has to follow the reading of label_, since it tests whether the label is empty.
    AwaitPlaceNameIfUnnamed(document);
}

DividerPage cDivider::OpenPage()
{
    if (label_.empty() && ownerDocument_)
        label_ = ownerDocument_->GetLabelNear(x_, y_);
    DividerPage page;
    page.filter = FilterPageFieldsOf(*this);
    page.label = label_;
    page.uncoupleAt = uncoupleAt_;
    page.frontRoute = frontRoute_;
    page.rearRoute = rearRoute_;
    page.frontReverse = frontReverse_;
    page.rearReverse = rearReverse_;
    page.doorLeft = doorLeft_;
    page.doorRight = doorRight_;
    return page;
}

int cDivider::ClosePage(const DividerPage& page, bool ok)
{
    if (ok)
    {
        TakeFilterPageFields(*this, page.filter);
        label_ = page.label;
        uncoupleAt_ = HeldUncoupleCount(page.uncoupleAt);
        frontRoute_ = page.frontRoute;
        rearRoute_ = page.rearRoute;
        frontReverse_ = page.frontReverse;
        rearReverse_ = page.rearReverse;
        SetDoors(page.doorLeft, page.doorRight);
        if (ownerDocument_)
            ownerDocument_->SetModifiedFlag();
    }
    // The removal request is passed on even when the page was not confirmed.
    return page.filter.remove;
}
