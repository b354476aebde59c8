/*
 * Switches arriving trains that pass the inherited route filter into shunting mode, handing on the
 * propel option as a flag. The filter fields live in the base class and are stored and edited here
 * together with the feature's own two values.
 */
#include "features/Shunt.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "trains/Train.h"

const platform::RuntimeClass cShunt::Class("cShunt", 1,
                                           []() -> platform::Serializable* { return new cShunt(nullptr); });

cShunt::cShunt(cTrackDoc* document) : cFeature(document)
{
    typeName_ = "Shunt";
}

std::unique_ptr<cFeature> cShunt::CreateForRecord(cTrackDoc* document)
{
    return std::make_unique<cShunt>(document);
}

int cShunt::OnTrain(CTrain* train, int arriving, int upDown, LayoutView*)
{
    if (arriving && MatchRoute(train->GetRoute(), upDown, train))
        train->SetShuntMode(true, propelAfterCouple_ != 0);
    return 0;
}

void cShunt::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        archive << only_ << except_ << routeList_ << updn_ << spare_ << propelAfterCouple_;
        return;
    }
    // The fields must be read in the order they were written. Layouts older than ShuntPropel end
    // at spare_, so the propel option is cleared first and read only when the file holds it;
    // reading it regardless would take the bytes of whatever follows.
    archive >> only_ >> except_ >> routeList_ >> updn_ >> spare_;
    propelAfterCouple_ = 0;
    if (LayoutFileVersion >= LayoutVersion::ShuntPropel)
        archive >> propelAfterCouple_;
}

ShuntPage cShunt::OpenPage() const
{
    ShuntPage page;
    page.filter = FilterPageFieldsOf(*this);
    page.propelAfterCouple = propelAfterCouple_;
    page.spare = spare_;
    return page;
}

int cShunt::ClosePage(const ShuntPage& page, bool ok)
{
    if (ok)
    {
        TakeFilterPageFields(*this, page.filter);
        propelAfterCouple_ = page.propelAfterCouple;
        spare_ = page.spare;
        if (document_)
            document_->SetModifiedFlag();
    }
    return page.filter.remove;
}
