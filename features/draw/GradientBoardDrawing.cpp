/*
 * Draws a gradient board with its figures. The model is looked up when first needed and let go
 * while the board is hidden.
 */
#include "features/GradientBoard.h"

#include "features/draw/SignBoard.h"
#include "library/LibraryIndex.h"
#include "network/Node.h"

void cGradientBoard::Render(LayoutView* view, xDirectX* device, cNode* node)
{
    if (!showSign_)
    {
        boardModel_ = nullptr;
        return;
    }
    if (!boardModel_ && node)
    {
        const std::string name = WorkOutModelName(*node);
        if (!name.empty())
            boardModel_ = SceneryIndex.FindModel(name);
    }
    if (!boardModel_ || !node || !device)
        return;
    // The order numbers the texts: custom0 to custom2 take the first entry's ratio, per mille and
    // length, custom3 to custom5 the second's.
    DrawSignBoard(*boardModel_, view, *device, x_, y_, height_, node->GetHeading(), &face_,
                  {figures_[0].ratio, figures_[0].perMille, figures_[0].length, figures_[1].ratio,
                   figures_[1].perMille, figures_[1].length});
}
