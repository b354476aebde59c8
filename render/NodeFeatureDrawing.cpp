/*
 * Goes through the given nodes and down each one's chain of features, so that every feature builds
 * its geometry with the view's device and the node it hangs on.
 */
#include "render/NodeFeatureDrawing.h"

#include "features/Feature.h"
#include "network/Node.h"
#include "render/TrackView.h"

void BuildNodeFeatures(CTrackView& view, const std::vector<cNode*>& nodes)
{
    xDirectX* device = view.GetDevice();
    for (cNode* node : nodes)
    {
        for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
            feature->BuildGeometry(&view, device, 0, node);
    }
}
