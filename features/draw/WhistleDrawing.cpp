/*
 * Draws the whistle board at its node, using the document's default board when no type is set.
 */
#include "features/Whistle.h"

#include "app/TrackDoc.h"
#include "features/draw/SignBoard.h"
#include "library/LibraryIndex.h"
#include "network/Node.h"

#include <numbers>

void cWhistle::Render(LayoutView* view, xDirectX* device, cNode* node)
{
    if (!showSign_)
    {
        boardModel_ = nullptr;
        return;
    }
    const std::string name =
        signType_.empty() && ownerDocument_ ? ownerDocument_->GetDefaultWhistleBoard() : signType_;
    if (!name.empty() && !boardModel_)
        boardModel_ = SceneryIndex.FindModel(name);
    if (!boardModel_ || !node || !device)
        return;
    // Half a turn is added when updn_ is not 0. The board gets no face, so its label texture is
    // left alone.
    const double angle = node->GetHeading() + (updn_ != 0 ? std::numbers::pi : 0.0);
    node->GetPosition(x_, y_, height_);
    DrawSignBoard(*boardModel_, view, *device, x_, y_, height_, angle, nullptr, {});
}
