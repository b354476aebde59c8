/*
 * Removes trains that arrive in the sink's direction from the document, without consulting the
 * route filter. The document pointer is kept here, and without one a train passes untouched.
 */
#include "features/Sink.h"

#include "app/TrackDoc.h"
#include "trains/Train.h"

const platform::RuntimeClass
    cSink::Class("cSink", 1, []() -> platform::Serializable* { return new cSink(nullptr, 0.0f, 0.0f); });

cSink::cSink(cTrackDoc* document, float x, float y) : ownerDocument_(document)
{
    typeName_ = "Sink";
    SetPosition(x, y);
}

std::unique_ptr<cFeature> cSink::CreateForRecord(cTrackDoc* document)
{
    return std::make_unique<cSink>(document, 0.0f, 0.0f);
}

// Any vehicle of the train may be passed in, since the head is looked up before removal. The train
// is not used again after RemoveTrain.
int cSink::OnTrain(CTrain* train, int arriving, int upDown, LayoutView*)
{
    // The document's list holds trains by their heads.
    if (arriving && upDown == updn_ && ownerDocument_)
        ownerDocument_->RemoveTrain(train->GetHead());
    return 0;
}

void cSink::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
        archive << x_ << y_ << updn_;
    else
        archive >> x_ >> y_ >> updn_;
}

SinkPage cSink::OpenPage()
{
    // The name is looked up only while the label is empty, so an existing label is never replaced.
    if (label_.empty() && ownerDocument_)
        label_ = ownerDocument_->GetLabelNear(x_, y_);
    SinkPage page;
    page.updn = updn_;
    return page;
}

int cSink::ClosePage(const SinkPage& page, bool ok)
{
    if (ok)
    {
        updn_ = page.updn;
        if (ownerDocument_)
            ownerDocument_->SetModifiedFlag();
    }
    return page.remove;
}
