/*
 * Keeps both ends of an incline with a done flag for each, saves them in a body that carries its
 * own version number, and gives trains looking ahead a target at it. An incline made with a
 * document joins that document's active features in its constructor.
 */
#include "features/Incline.h"

#include "app/TrackDoc.h"

namespace
{

// The body's own format: 2 brought the done flags of both ends.
constexpr std::int8_t StoredVersion = 2;
constexpr std::int8_t DoneFlagsVersion = 2;

} // namespace

cIncline::cIncline(cTrackDoc* document, float x, float y, float farX, float farY)
    : cFeature(document), farX_(farX), farY_(farY)
{
    typeName_ = "Incline";
    SetPosition(x, y);
    if (document)
        document->AddActiveFeature(this);
}

std::unique_ptr<cFeature> cIncline::Create(cTrackDoc* document)
{
    return std::make_unique<cIncline>(document, 0.0f, 0.0f, 0.0f, 0.0f);
}

void cIncline::GetFarEnd(float& x, float& y) const
{
    x = farX_;
    y = farY_;
}

void cIncline::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        archive << StoredVersion << x_ << y_ << farX_ << farY_ << nearEndDone_ << farEndDone_;
        return;
    }
    std::int8_t version = 0;
    // The version comes first because it decides whether the flags follow the coordinates.
    archive >> version >> x_ >> y_ >> farX_ >> farY_;
    // Cleared beforehand, so a version 1 body, which holds no flags, leaves both ends not done.
    nearEndDone_ = 0;
    farEndDone_ = 0;
    if (version >= DoneFlagsVersion)
        archive >> nearEndDone_ >> farEndDone_;
}

void cIncline::Relink()
{
    idle_ = 1;
    nearEndDone_ = 0;
    farEndDone_ = 0;
}

void cIncline::OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route)
{
    AddTrainTarget(0, x, y, train, upDown, route, "");
}
