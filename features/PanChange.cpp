/*
 * Sets the pantographs of an arriving train to the stored state when the route filter matches; the
 * filter, direction and state come from the record or the page, and OnTrain only reads them.
 */
#include "features/PanChange.h"

#include "app/TrackDoc.h"
#include "trains/Train.h"

const platform::RuntimeClass
    cPanChange::Class("cPanChange", 1, []() -> platform::Serializable* { return new cPanChange(nullptr); });

cPanChange::cPanChange(cTrackDoc* document) : cFeature(document)
{
    typeName_ = "PanChange";
}

std::unique_ptr<cFeature> cPanChange::Create(cTrackDoc* document)
{
    return std::make_unique<cPanChange>(document);
}

int cPanChange::OnTrain(CTrain* train, int arriving, int upDown, LayoutView*)
{
    if (arriving && MatchRoute(train->GetRoute(), upDown, train))
        train->SetPantographs(state_, 0.0f, 0);
    return 0;
}

void cPanChange::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    // Both branches must list the same fields in the same order, or values would land in the wrong
    // members.
    if (archive.IsStoring())
        archive << only_ << except_ << routeList_ << updn_ << state_;
    else
        archive >> only_ >> except_ >> routeList_ >> updn_ >> state_;
}

PanChangePage cPanChange::OpenPage() const
{
    return {GetRouteFilterFields(*this), updn_, state_ != 0, false};
}

// Cancelling changes no value and leaves the document unmarked, but the removal answer is still
// given.
bool cPanChange::ClosePage(const PanChangePage& page, bool ok)
{
    if (ok)
    {
        SetRouteFilterFields(*this, page.filter);
        updn_ = page.updn;
        SetRaisesPantographs(page.raise);
        if (document_)
            document_->SetModifiedFlag();
    }
    return page.remove;
}
