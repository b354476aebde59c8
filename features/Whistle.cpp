/*
 * Has arriving trains sound their horns and keeps the settings of the board that can stand beside
 * the track. The settings pass through a record that grew with the layout version, and through a
 * page that edits a copy. BuildGeometry hands the whistle to the drawer, which picks the drawing
 * by its type.
 */
#include "features/Whistle.h"

#include "app/LayoutGlobals.h"
#include "app/LayoutVersion.h"
#include "app/TrackDoc.h"
#include "features/FeatureDrawer.h"
#include "trains/Train.h"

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
    // Records of older layouts lack the later fields; these are then not read, and the members
    // keep the values they had.
    if (LayoutFileVersion >= LayoutVersion::SignUpDn)
        archive >> updn_;
    if (LayoutFileVersion >= LayoutVersion::SignBoards)
        archive >> showSign_ >> signType_;
}

void cWhistle::BuildGeometry(FeatureDrawer& drawer, int, cNode* node)
{
    drawer.Draw(*this, node);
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
        // Render looks a model up only while none is held, so without this a changed type would go
        // on showing the old board.
        if (page.signType != signType_)
            boardModel_ = nullptr;
        signType_ = page.signType;
        if (ownerDocument_)
            ownerDocument_->SetModifiedFlag();
    }
    return page.filter.remove != 0;
}
