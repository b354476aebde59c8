/*
 * Reverses trains at a node by two stored values, the direction and the label; the constructor,
 * the record and the page set them, and OnTrain reads them without touching the document.
 */
#include "features/Reflect.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "trains/Train.h"

const platform::RuntimeClass cReflect::Class("cReflect", 1,
                                             []() -> platform::Serializable*
                                             { return new cReflect(nullptr, ReadingRecord{}); });

cReflect::cReflect(cTrackDoc* document, ReadingRecord) : ownerDocument_(document)
{
    typeName_ = "Reflect";
}

cReflect::cReflect(cTrackDoc* document, float x, float y) : cReflect(document, ReadingRecord{})
{
    SetPosition(x, y);
    if (document)
        label_ = document->GetLabelNear(x, y);
}

std::unique_ptr<cFeature> cReflect::Create(cTrackDoc* document)
{
    return std::make_unique<cReflect>(document, ReadingRecord{});
}

int cReflect::OnTrain(CTrain* train, int, int upDown, LayoutView*)
{
    // This comes before the direction test so that trains that are not turned get the location
    // too; an empty label leaves their location as it was.
    if (!label_.empty())
        train->SetLocation(label_);
    if (upDown != updn_)
        return 0;
    train->ReflectAtNode();
    // Read after the turn, so the flag follows the direction the train then has: 0 gives 1,
    // anything else gives 0.
    train->SetDirectionFlag(train->GetDirection() == 0 ? 1 : 0);
    return 0;
}

void cReflect::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        archive << updn_ << label_;
        return;
    }
    archive >> updn_;
    // Without a stored label, label_ stays as it was, and OpenPage looks a name up if it is empty.
    if (LayoutFileVersion >= LayoutVersion::ReflectLabel)
        archive >> label_;
}

ReflectPage cReflect::OpenPage()
{
    if (label_.empty() && ownerDocument_)
        label_ = ownerDocument_->GetLabelNear(x_, y_);
    return {label_, updn_, false};
}

bool cReflect::ClosePage(const ReflectPage& page, bool ok)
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
