#include "features/Whistle.h"

#include "app/LayoutGlobals.h"
#include "app/LayoutVersion.h"
#include "app/TrackDoc.h"
#include "features/SignBoard.h"
#include "library/LibraryIndex.h"
#include "network/Node.h"
#include "trains/Train.h"

#include <numbers>

const platform::RuntimeClass cWhistle::Class("cWhistle", 1,
                                             []() -> platform::Serializable* { return new cWhistle(nullptr); });

cWhistle::cWhistle(cTrackDoc* document) : ownerDocument_(document)
{
    typeName_ = "Whistle";
}

std::unique_ptr<cFeature> cWhistle::Create(cTrackDoc* document)
{
    return std::make_unique<cWhistle>(document);
}

int cWhistle::OnTrain(CTrain* train, int arriving, int, LayoutView*)
{
    if (arriving && MatchRoute(train->GetRoute(), train->GetUpDown(), train))
        train->SoundHorn(nullptr);
    return 0;
}

void cWhistle::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        archive << only_ << except_ << routeList_ << updn_ << showSign_ << signType_;
        return;
    }
    archive >> only_ >> except_ >> routeList_;
    if (LayoutFileVersion >= LayoutVersion::SignUpDn)
        archive >> updn_;
    if (LayoutFileVersion >= LayoutVersion::SignBoards)
        archive >> showSign_ >> signType_;
}

void cWhistle::BuildGeometry(LayoutView* view, xDirectX* device, int, cNode* node)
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
    const double angle = node->GetHeading() + (updn_ != 0 ? std::numbers::pi : 0.0);
    node->GetPosition(x_, y_, height_);
    DrawSignBoard(*boardModel_, view, *device, x_, y_, height_, angle, nullptr, {});
}

WhistlePage cWhistle::OpenPage() const
{
    WhistlePage page;
    page.filter = FilterPageFieldsOf(*this);
    page.showSign = showSign_ != 0;
    page.signType = signType_;
    return page;
}

bool cWhistle::ClosePage(const WhistlePage& page, bool ok)
{
    if (ok)
    {
        TakeFilterPageFields(*this, page.filter);
        showSign_ = page.showSign ? 1 : 0;
        if (page.signType != signType_)
            boardModel_ = nullptr;
        signType_ = page.signType;
        if (ownerDocument_)
            ownerDocument_->SetModifiedFlag();
    }
    return page.filter.remove != 0;
}
