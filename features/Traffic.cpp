/*
 * Keeps a traffic flow as plain data: it is built, registered with its document, and saved or
 * loaded, but computes nothing from its figures.
 */
#include "features/Traffic.h"

#include "app/TrackDoc.h"

// Without a document the constructor skips the registration; CreateForRecord passes one on and so
// registers the flow.
const platform::RuntimeClass cTraffic::Class("cTraffic", 1,
                                             []() -> platform::Serializable*
                                             { return new cTraffic(nullptr, 0.0f, 0.0f, 0.0f, 0.0f); });

cTraffic::cTraffic(cTrackDoc* document, float endX, float endY, float x, float y)
    : cFeature(document), endX_(endX), endY_(endY)
{
    typeName_ = "traffic";
    SetPosition(x, y);
    if (document)
        document->AddActiveFeature(this);
}

std::unique_ptr<cFeature> cTraffic::CreateForRecord(cTrackDoc* document)
{
    return std::make_unique<cTraffic>(document, 0.0f, 0.0f, 0.0f, 0.0f);
}

void cTraffic::GetSecondEnd(float& x, float& y) const
{
    x = endX_;
    y = endY_;
}

// The leading byte gives the layout of the record, and both branches must keep the same field
// order.
void cTraffic::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        archive << SchemaWithFreight << x_ << y_ << endX_ << endY_ << bidirectional_ << tidal_ << label_
                << offPeakFlow_ << peakFlow_ << value_ << timeout_ << wagonTypes_ << freight_;
        return;
    }
    std::uint8_t schema = 0;
    archive >> schema >> x_ >> y_ >> endX_ >> endY_ >> bidirectional_ >> tidal_ >> label_ >> offPeakFlow_ >>
        peakFlow_ >> value_ >> timeout_;
    // A record with a lower schema ends at the timeout, so the wagon types and freight mark keep
    // the values they had.
    if (schema >= SchemaWithFreight)
        archive >> wagonTypes_ >> freight_;
}
