/*
 * Passes a place name and a direction match to arriving trains; the label is set from the document
 * by position, from the saved record or from the page, and OnTrain only reads it.
 */
#include "features/Location.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "trains/Train.h"

const platform::RuntimeClass cLocation::Class("cLocation", 1,
                                              []() -> platform::Serializable*
                                              { return new cLocation(nullptr, 0.0f, 0.0f, false); });

namespace
{

// Records older than the direction carry the position: a leading byte below
// this is followed by x as well as y.
constexpr std::int8_t OldRecordWithoutX = 4;

} // namespace

// Does no label lookup, because a marker about to be read has no position yet.
cLocation::cLocation(cTrackDoc* document, bool tag, ReadingRecord) : ownerDocument_(document)
{
    typeName_ = tag ? "Tag" : "Location";
}

cLocation::cLocation(cTrackDoc* document, float x, float y, bool tag)
    : cLocation(document, tag, ReadingRecord{})
{
    SetPosition(x, y);
    if (document)
        label_ = document->GetLabelNear(x, y);
}

int cLocation::OnTrain(CTrain* train, int arriving, int upDown, LayoutView*)
{
    if (!arriving)
        return 0;
    const int matched = upDown == updn_ ? 1 : 0;
    if (IsType("tag"))
        train->SetDirectionFlag(matched);
    else
        train->SetLocationAndDirection(label_, matched);
    return 0;
}

void cLocation::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        archive << label_ << updn_;
        return;
    }
    if (LayoutFileVersion >= LayoutVersion::LocationDirection)
    {
        archive >> label_ >> updn_;
        return;
    }
    // In this old form the label stands between the byte and the coordinates: 3 is followed by
    // label, x and y, 4 by label and y alone. updn_ is not in the record and keeps its value.
    std::int8_t form = 0;
    archive >> form >> label_;
    if (form < OldRecordWithoutX)
        archive >> x_;
    archive >> y_;
}

LocationPage cLocation::OpenPage()
{
    // The name found is kept in the marker at once, even if the page is then cancelled.
    if (label_.empty() && ownerDocument_)
        label_ = ownerDocument_->GetLabelNear(x_, y_);
    return {IsType("tag"), label_, updn_, false};
}

bool cLocation::ClosePage(const LocationPage& page, bool ok)
{
    if (ok)
    {
        label_ = page.label;
        updn_ = page.updn;
        if (ownerDocument_)
            ownerDocument_->SetModifiedFlag();
    }
    return page.remove;
}
