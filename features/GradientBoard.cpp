/*
 * Stores a gradient post, works out its model name and figures from the track at its node, and
 * exchanges its settings with an edit page. WorkOutModelName treats the two ends of the node in
 * turn, adding a slope letter to the name and filling that end's entry in figures_. The model
 * pointer is a cache, emptied by ReleaseCache and when the page changes the sign type.
 */
#include "features/GradientBoard.h"

#include "app/LayoutGlobals.h"
#include "app/LayoutVersion.h"
#include "app/TrackDoc.h"
#include "features/FeatureDrawer.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/TruncatedInt.h"

#include <cmath>
#include <unordered_set>

const platform::RuntimeClass cGradientBoard::Class(
    "cGradientBoard", 1, []() -> platform::Serializable* { return new cGradientBoard(nullptr); });

namespace
{

// The whole part of a figure; a level side or a link of no length has none.
std::int32_t WholeQuotient(double dividend, double divisor)
{
    if (divisor == 0.0)
        return 0;
    const double quotient = dividend / divisor;
    return std::isfinite(quotient) ? platform::TruncatedInt(quotient) : 0;
}

} // namespace

cGradientBoard::cGradientBoard(cTrackDoc* document) : ownerDocument_(document)
{
    typeName_ = "Gradient";
}

std::unique_ptr<cFeature> cGradientBoard::Create(cTrackDoc* document)
{
    return std::make_unique<cGradientBoard>(document);
}

void cGradientBoard::ReleaseCache()
{
    boardModel_ = nullptr;
}

void cGradientBoard::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        archive << only_ << except_ << routeList_ << updn_ << showSign_ << signType_;
        return;
    }
    archive >> only_ >> except_ >> routeList_;
    // Older files lack these fields. Reading them regardless would take bytes of the next record,
    // so the feature keeps the values it already has.
    if (LayoutFileVersion >= LayoutVersion::SignUpDn)
        archive >> updn_;
    if (LayoutFileVersion >= LayoutVersion::SignBoards)
        archive >> showSign_ >> signType_;
}

std::string cGradientBoard::WorkOutModelName(const cNode& node)
{
    // An empty sign type means the document's default board; with no document either, the name
    // stays empty and is returned as it is.
    std::string name =
        signType_.empty() && ownerDocument_ ? ownerDocument_->GetDefaultGradientBoard() : signType_;
    // Done before the early return, so the position is refreshed for boards with a fixed model
    // name too, and the height is ready for the comparison below.
    node.GetPosition(x_, y_, height_);
    if (name.empty() || name.back() != '_')
        return name;
    for (int end = 0; end < 2; ++end)
    {
        GradientFigures& figures = figures_[end];
        const cLink* link = node.GetLink(end, 0);
        if (!link)
            continue;
        const cNode* far = link->OtherNode(&node);
        double total = 0.0;
        if (far)
        {
            const float farHeight = far->GetHeight();
            // With a higher neighbour at end 0 and one of equal height at end 1, "post_" becomes
            // "post_UL". An end without a link adds no letter.
            name += height_ < farHeight ? "U" : height_ > farHeight ? "D" : "L";
            const double rise = std::fabs(static_cast<double>(farHeight) - height_);
            total = link->GetLength();
            // Both slope figures cover the first link alone: a rise of 2 over a length of 100
            // gives a ratio of 50 and 20 per mille.
            figures.ratio = WholeQuotient(total, rise);
            figures.perMille = WholeQuotient(rise * 1000.0, total);
        }
        // Round a loop of track with no locked node the walk would go on for
        // ever: it ends where it meets a link it has taken already.
        std::unordered_set<const cLink*> taken{link};
        while (far && !far->IsHeightLocked())
        {
            link = far->NextLinkFrom(link);
            if (!link || !taken.insert(link).second)
                break;
            // Only the length keeps growing beyond the first link, up to the locked node or the
            // end of the track.
            total += link->GetLength();
            far = link->OtherNode(far);
        }
        figures.length = platform::TruncatedInt(total);
    }
    return name;
}

void cGradientBoard::BuildGeometry(FeatureDrawer& drawer, int, cNode* node)
{
    drawer.Draw(*this, node);
}

GradientPage cGradientBoard::OpenPage() const
{
    GradientPage page;
    page.showSign = showSign_ != 0;
    page.signType = signType_;
    return page;
}

bool cGradientBoard::ClosePage(const GradientPage& page, bool ok)
{
    if (ok)
    {
        if (ownerDocument_)
            ownerDocument_->SetModifiedFlag();
        showSign_ = page.showSign ? 1 : 0;
        // Has to come before the assignment below, or the change could no longer be seen and the
        // old model would stay.
        if (page.signType != signType_)
            boardModel_ = nullptr;
        signType_ = page.signType;
    }
    // Answered even when the page was not accepted.
    return page.remove;
}
