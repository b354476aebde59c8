/*
 * Creates nodes and links in the document with the current track laying settings, and reads a
 * library model's outline for placing.
 */
#include "render/TrackView.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "library/LibraryEntry.h"
#include "network/Node.h"
#include "render/CachedModel.h"

cNode* CTrackView::AddNodeAt(float x, float y, float z, double heading)
{
    // Looked up before the node is made, so a failure returns null with nothing to free.
    cCell* cell = document_->GetCell(x, y, true);
    if (cell == nullptr)
        return nullptr;
    auto* node = new cNode(document_, x, y);
    node->SetWireHeight(trackLayingSettings_.ohleHeight);
    node->SetZ(z);
    node->SetHeading(heading);
    document_->SetModifiedFlag();
    cell->AddNode(node);
    return node;
}

float CTrackView::LayLinkWithSettings(float x1, float y1, float z1, float x2, float y2, float z2)
{
    document_->SetModifiedFlag();
    return document_->LayLink(x1, y1, z1, x2, y2, z2, trackLayingSettings_, false);
}

std::vector<std::array<float, 2>> CTrackView::GetModelFootprint(cLibraryEntry& model)
{
    std::vector<std::array<float, 2>> corners;
    // Without a device no model can be built, and the caller gets an empty list.
    if (device_ == nullptr)
        return corners;
    xCachedModelMaker maker(*device_);
    if (auto* drawing = dynamic_cast<xCachedModel*>(model.GetObject(maker)))
    {
        // Only x and z are kept, which flattens the box onto the ground.
        for (const auto& corner : drawing->GetRoot().GetBoxCorners())
            corners.push_back({corner.x, corner.z});
    }
    return corners;
}
