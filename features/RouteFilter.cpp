/*
 * Decides whether a train passes a feature's direction and route list, and gives a speed target to
 * trains that pass; MatchTrain and AddTrainTarget both rest on MatchRoute.
 */
#include "features/Feature.h"

#include "app/TrackDoc.h"
#include "platform/core/Strings.h"
#include "trains/Train.h"
#include "trains/TrainConditions.h"

namespace
{

constexpr double MetresPerSecondPerMph = 0.44704;

} // namespace

bool cFeature::MatchRoute(const std::string& route, int upDown, CTrain* train)
{
    if (upDown != updn_)
        return false;
    if (!only_ && !except_)
        return true;

    // Lowering both texts makes the route tests ignore case, and lets "{timetabled}" and "{road}"
    // be typed in any case.
    const std::string list = platform::ToLower(routeList_);
    const std::string text = platform::ToLower(route);
    // Most kinds keep their document outside the base; the train's is the
    // same layout's.
    const cTrackDoc* document = train ? train->GetDocument() : document_;
    const bool timetabled =
        list.find("{timetabled}") != std::string::npos && document && document->TimetableAllows(*this, text);
    const bool road = list.find("{road}") != std::string::npos && train && train->IsRoadVehicle();
    const bool named = timetabled || road || ContainsWord(text, list) != 0 ||
                       MatchPrefixWildcards(text, list) != 0 || ExpandTrainCondition(list, train) != 0;
    // only_ takes precedence when both flags are set; with except_ alone, a listed route is the
    // one refused.
    return only_ ? named : !named;
}

bool cFeature::MatchTrain(CTrain* train)
{
    return MatchRoute(train->GetRoute(), train->GetUpDown(), train);
}

void cFeature::AddTrainTarget(std::int16_t speed, float x, float y, CTrain* train, int upDown,
                              const std::string& route, const std::string& targetName)
{
    if (!train)
        return;
    // An empty argument falls back on the train's own route. The speed comes in mph, so 60 becomes
    // a target of about 26.8.
    const std::string routeText = route.empty() ? train->GetRoute() : route;
    if (MatchRoute(routeText, upDown, train))
        train->AddTarget(static_cast<float>(speed * MetresPerSecondPerMph), x, y, targetName);
}
