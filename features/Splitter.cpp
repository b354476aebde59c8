/*
 * Splits a train in two as it arrives and settles what follows from that: the routes of both
 * parts, which part the view stays with, and the script calls. OnTrain does the work through
 * Divide, and FollowMovingPart uses CanMoveItself to decide on the view. The place label is passed
 * to the train, to Divide and to the script, so it is filled in early or awaited after loading.
 */
#include "features/Splitter.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "features/UncoupleCount.h"
#include "library/LibraryEntry.h"
#include "script/LayoutScript.h"
#include "trains/Train.h"

const platform::RuntimeClass cSplitter::Class("cSplitter", 1,
                                              []() -> platform::Serializable*
                                              { return new cSplitter(nullptr, 0.0f, 0.0f); });

namespace
{

// Whether a vehicle of the train, or a part of one, could drive it.
bool CanMoveItself(CTrain& head)
{
    for (const CTrain* vehicle = &head; vehicle; vehicle = vehicle->GetNextVehicle())
    {
        // Reading the power loads the model, and with it the cab mark.
        if (vehicle->GetStockPower() > 0 ||
            (vehicle->GetLibraryEntry() && vehicle->GetLibraryEntry()->hasCab))
            return true;
    }
    // Reached only when no vehicle has power or a cab mark of its own; a cab found in some other
    // way still counts.
    return head.FindCabVehicle() != nullptr;
}

} // namespace

// Makes no place lookup, unlike the constructor with a position, because the position and label
// are still to come from the record.
cSplitter::cSplitter(cTrackDoc* document, ReadingRecord) : ownerDocument_(document)
{
    typeName_ = "Splitter";
}

cSplitter::cSplitter(cTrackDoc* document, float x, float y) : cSplitter(document, ReadingRecord{})
{
    SetPosition(x, y);
    if (document)
        label_ = document->GetLabelNear(x, y);
}

std::unique_ptr<cFeature> cSplitter::CreateForRecord(cTrackDoc* document)
{
    return std::make_unique<cSplitter>(document, ReadingRecord{});
}

int cSplitter::OnTrain(CTrain* train, int arriving, int, LayoutView* view)
{
    // The location is set on every call, even for a train that is only leaving or that the filter
    // turns away. A vehicle with none behind it has nothing to split off, so it goes no further.
    train->SetLocation(label_);
    if (!arriving || !MatchRoute(train->GetRoute(), train->GetUpDown(), train) || !train->GetNextVehicle())
        return 0;

    const std::string route = train->GetRoute();
    if (fromRear_)
    {
        // The negated count tells Divide to count from the rear: 2 is passed as -2. This branch
        // ends here, with no change of view and no script call.
        train->Divide(view, -uncoupleAt_, rearRoute_, route, label_, false, false, true);
        return 0;
    }

    // Read before the split, while the train is still whole, because Divide may rearrange the
    // vehicles and their marks.
    const bool followed = train->IsFollowedByView();
    CTrain* detached = train->Divide(view, uncoupleAt_, rearRoute_, route, label_, false, false, true);
    if (!detached)
        return 0;
    if (followed)
        FollowMovingPart(*train->GetHead(), *detached, view);
    if (LayoutScript* script = ownerDocument_ ? ownerDocument_->GetDocumentScript() : nullptr)
    {
        // The script function runs twice, once for each part, with the same label.
        script->RunFunction("OnUncouple", train, label_);
        script->RunFunction("OnUncouple", detached, label_);
    }
    return 0;
}

void cSplitter::FollowMovingPart(CTrain& remaining, CTrain& detached, LayoutView* view)
{
    if (CanMoveItself(remaining))
        return;
    // The marks on both trains and the view's own pointer change together, so that they name the
    // same train. Without a view only the marks move.
    detached.MarkFollowedFlag(true);
    remaining.MarkFollowedFlag(false);
    if (view)
        view->SetFollowedTrain(&detached);
}

void cSplitter::SerializeBody(platform::Archive& archive, cTrackDoc* document)
{
    if (archive.IsStoring())
    {
        archive << except_ << only_ << routeList_ << uncoupleAt_ << rearRoute_ << fromRear_ << label_
                << updn_;
        return;
    }
    archive >> except_ >> only_ >> routeList_ >> uncoupleAt_ >> rearRoute_ >> fromRear_ >> label_ >> updn_;
    // The count from a record passes through the same function as one from the page, so both
    // sources keep to one rule.
    uncoupleAt_ = HeldUncoupleCount(uncoupleAt_);
    AwaitPlaceNameIfUnnamed(document);
}

SplitterPage cSplitter::OpenPage()
{
    if (label_.empty() && ownerDocument_)
        label_ = ownerDocument_->GetLabelNear(x_, y_);
    SplitterPage page;
    page.filter = FilterPageFieldsOf(*this);
    page.label = label_;
    page.uncoupleAt = uncoupleAt_;
    page.rearRoute = rearRoute_;
    page.fromRear = fromRear_;
    return page;
}

int cSplitter::ClosePage(const SplitterPage& page, bool ok)
{
    if (ok)
    {
        TakeFilterPageFields(*this, page.filter);
        label_ = page.label;
        uncoupleAt_ = HeldUncoupleCount(page.uncoupleAt);
        rearRoute_ = page.rearRoute;
        fromRear_ = page.fromRear;
        if (ownerDocument_)
            ownerDocument_->SetModifiedFlag();
    }
    return page.filter.remove;
}
