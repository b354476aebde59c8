#include "features/Feature.h"

#include "app/StatusPanes.h"
#include "features/FeatureFactory.h"
#include "network/Node.h"
#include "platform/core/Host.h"

#include <algorithm>

namespace
{

void ShowOnStatusBar(const std::string& text)
{
    platform::CurrentHost().SetStatusText(StatusPane::IndexOf(StatusPane::MessageId), text);
}

} // namespace

void cFeature::ReadWriteFeature(platform::Archive& archive, cNode* node, cTrackDoc* document)
{
    if (archive.IsStoring())
    {
        WriteTypeName(archive);
        ShowOnStatusBar("Storing " + typeName_);
        SerializeBody(archive, document);
        return;
    }

    archive >> typeName_;
    ShowOnStatusBar("Reading " + typeName_);
    FeatureCreation created = CreateFeatureForTag(typeName_, document);
    // Most records keep no position: the feature stands where its node
    // stands. The kinds whose record holds one read it over this.
    created.feature->SetPosition(node->GetX(), node->GetY());
    created.feature->SerializeBody(archive, document);
    if (created.dropAfterReading)
        return;
    // At the end of the chain: the node stores its features in the order it
    // read them, and their link records follow in that order.
    cFeature* last = node->GetFirstFeature();
    if (last == nullptr)
    {
        node->AddFeature(created.feature.release());
        return;
    }
    while (last->GetNext() != nullptr)
        last = last->GetNext();
    last->SetNext(created.feature.release());
}

void cFeature::ReadWriteFeatureLinks(platform::Archive& archive, cNode* node, cTrackDoc* document)
{
    if (archive.IsStoring())
    {
        WriteTypeName(archive);
        ShowOnStatusBar("Storing " + typeName_);
        SerializeLinks(archive, document);
        return;
    }

    archive >> typeName_;
    ShowOnStatusBar("Reading " + typeName_);
    for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
    {
        if (feature->IsType(typeName_) && std::find(linkRecordsServed_.begin(), linkRecordsServed_.end(),
                                                    feature) == linkRecordsServed_.end())
        {
            linkRecordsServed_.push_back(feature);
            feature->SerializeLinks(archive, document);
            return;
        }
    }
    // The chain has no feature left for the record; its state is read into
    // one of its kind that is dropped, so that the records after it stay in
    // step.
    FeatureCreation spare = CreateFeatureForTag(typeName_, document);
    spare.feature->SerializeLinks(archive, document);
}
