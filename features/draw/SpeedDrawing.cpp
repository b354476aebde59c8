/*
 * Draws a speed sign at its node, using the document's default sign when no type is set.
 */
#include "features/Speed.h"

#include "app/TrackDoc.h"
#include "features/draw/SignBoard.h"
#include "library/LibraryIndex.h"
#include "network/Node.h"

#include <numbers>

void cSpeed::Render(LayoutView* view, xDirectX* device, cNode* node)
{
    if (!showSign_)
    {
        signModel_ = nullptr;
        return;
    }
    const std::string name =
        signType_.empty() && ownerDocument_ ? ownerDocument_->GetDefaultSpeedSign() : signType_;
    if (!name.empty() && !signModel_)
        signModel_ = SceneryIndex.FindModel(name);
    if (!signModel_ || !node || !device)
        return;
    const double angle = node->GetHeading() + (updn_ != 0 ? std::numbers::pi : 0.0);
    node->GetPosition(x_, y_, height_);
    // Fractions are cut off, not rounded: 30 mph is about 48.28 km/h and shows as 48. The text
    // custom0 takes km/h and custom1 mph.
    const int mph = static_cast<int>(limit_);
    const int kmh = static_cast<int>(MphToKmh(limit_));
    DrawSignBoard(*signModel_, view, *device, x_, y_, height_, angle, &face_, {kmh, mph});
}
