/*
 * Prepares an arriving train for coupling, and loads, stores and edits the settings that steer
 * this. The place label runs through all of it: it is looked up at construction or when the page
 * opens, saved with the record and handed to trains. An accepted train first has its running state
 * reset, then gets the new route and the turning flag for the coupling. The record has no version
 * of its own, so reading goes by the version of the layout file.
 */
#include "features/Combiner.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "features/RoutePattern.h"
#include "trains/Train.h"

const platform::RuntimeClass cCombiner::Class("cCombiner", 1,
                                              []() -> platform::Serializable*
                                              { return new cCombiner(nullptr, 0.0f, 0.0f); });

cCombiner::cCombiner(cTrackDoc* document, ReadingRecord) : ownerDocument_(document)
{
    typeName_ = "Combiner";
}

cCombiner::cCombiner(cTrackDoc* document, float x, float y) : cCombiner(document, ReadingRecord{})
{
    SetPosition(x, y);
    if (document)
        label_ = document->GetLabelNear(x, y);
}

std::unique_ptr<cFeature> cCombiner::CreateForRecord(cTrackDoc* document)
{
    return std::make_unique<cCombiner>(document, ReadingRecord{});
}

int cCombiner::OnTrain(CTrain* train, int arriving, int, LayoutView*)
{
    // Set before any test, so a train that is leaving or that the filter rejects gets the label
    // too.
    train->SetLocation(label_);
    // A train driven from its cab is combined once its driver has stopped it.
    if (train->HasCabDialog() && !train->IsStopped())
        return 0;
    if (!arriving || !MatchRoute(train->GetRoute(), train->GetUpDown(), train))
        return 0;

    train->SetFollowTarget(nullptr);
    train->SetPendingLabel(label_);
    train->ResetStateCode();
    train->ClearStartTime();
    train->MarkCombining();
    ApplyCommonEffects(train);
    float x = 0.0f;
    float y = 0.0f;
    train->GetPosition(x, y);
    train->ClearTargetAt(x, y);

    if (!newRoute_.empty())
    {
        // A pattern with a star is expanded from the train's present route, so this must come
        // before SetRoute; any other pattern is given the train's number. An empty pattern leaves
        // the route alone.
        const std::string route = newRoute_.find('*') != std::string::npos
                                      ? ExpandRouteStar(newRoute_, train->GetRoute())
                                      : ExpandRouteNumber(newRoute_, train->GetNumber());
        train->SetRoute(route);
        train->SetRouteOnCouple(1);
    }
    train->SetReverseOnCouple(reverse_ ? 0 : 1);
    return 0;
}

void cCombiner::OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route)
{
    AddTrainTarget(0, x, y, train, upDown, route, "Combiner");
}

void cCombiner::SerializeBody(platform::Archive& archive, cTrackDoc* document)
{
    if (archive.IsStoring())
    {
        archive << except_ << only_ << routeList_ << label_ << updn_ << newRoute_ << reverse_ << doorLeft_
                << doorRight_;
        return;
    }
    // Older records carry one byte ahead of the filter fields. It must be consumed, or the fields
    // after it would be read out of step.
    if (LayoutFileVersion < LayoutVersion::DivideCombineUpDn)
    {
        std::uint8_t unused = 0;
        archive >> unused;
    }
    archive >> except_ >> only_ >> routeList_ >> label_;
    if (LayoutFileVersion >= LayoutVersion::DivideCombineUpDn)
        archive >> updn_;
    archive >> newRoute_ >> reverse_;
    if (LayoutFileVersion >= LayoutVersion::DivideCombineDoors)
        archive >> doorLeft_ >> doorRight_;
    AwaitPlaceNameIfUnnamed(document);
}

CombinerPage cCombiner::OpenPage()
{
    if (label_.empty() && ownerDocument_)
        label_ = ownerDocument_->GetLabelNear(x_, y_);
    CombinerPage page;
    page.filter = FilterPageFieldsOf(*this);
    page.label = label_;
    page.newRoute = newRoute_;
    page.reverse = reverse_;
    page.doorLeft = doorLeft_;
    page.doorRight = doorRight_;
    return page;
}

int cCombiner::ClosePage(const CombinerPage& page, bool ok)
{
    // Without OK no field changes here, yet the page's remove answer is still passed on.
    if (ok)
    {
        TakeFilterPageFields(*this, page.filter);
        label_ = page.label;
        newRoute_ = page.newRoute;
        reverse_ = page.reverse;
        SetDoors(page.doorLeft, page.doorRight);
        if (ownerDocument_)
            ownerDocument_->SetModifiedFlag();
    }
    return page.filter.remove;
}
