/*
 * Draws the tree blocks at middle distance for one frame and keeps their list in step with the
 * camera. The view is handed over first, since the worker's pass goes by it when it adds and
 * discards blocks; blocks the worker has set aside are deleted at the end, after the drawing.
 */
#include "terrain/draw/TreeBlockDrawing.h"

#include "app/DisplayRanges.h"
#include "app/TrackDoc.h"
#include "render/TrackView.h"
#include "terrain/TreeBlock.h"
#include "terrain/TreeBlockList.h"

#include <cmath>

namespace
{

// Tests the four corners only, all at the height of the eye.
bool HasCornerInView(const cTreeBlock& block, const CTrackView& view, float height, float range)
{
    const float x = block.GetOriginX(), y = block.GetOriginY(), size = cTreeBlock::Size;
    return view.IsVisibleWithin(x, y, height, range) ||
           view.IsVisibleWithin(x + size, y + size, height, range) ||
           view.IsVisibleWithin(x, y + size, height, range) ||
           view.IsVisibleWithin(x + size, y, height, range);
}

} // namespace

void RenderTreeBlocks(cTrackDoc& document, CTrackView& view, xDirectX& device)
{
    const std::array<float, 3> eye = view.GetCameraEye();
    const auto range = static_cast<float>(DisplayRangesInForce.metres[DisplayRanges::Scenery]);
    TreeBlockList& blocks = document.GetTreeBlocks();
    blocks.SetView({eye[0], eye[2], view.GetCamera().heading, range, true});
    blocks.ForEach(
        [&](cTreeBlock& block)
        {
            const float half = cTreeBlock::Size / 2;
            const float distance =
                std::hypot(block.GetOriginX() + half - eye[0], block.GetOriginY() + half - eye[2]);
            // Measured to the block's centre: with 250 m blocks, one whose centre is 200 m away is
            // left out here.
            if (distance > cTreeBlock::Size && distance < range &&
                HasCornerInView(block, view, eye[1], range))
                block.Render(document, device, view.GetRenderOrigin());
        });
    blocks.EnsureAt(cTreeBlock::OriginOf(eye[0]), cTreeBlock::OriginOf(eye[2]));
    blocks.DeleteDiscarded();
}
