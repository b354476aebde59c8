/*
 * Rewrites the route of a train arriving in the feature's direction, using the first change line
 * that fits. OnTrain hands a copy of the route to ApplyRouteChange, which checks the time window
 * and the direction before it reads the list, and writes back to the train only a route that
 * differs. The list stays plain text and is split again on every call, so there is no parsed form
 * to keep in step when the page or an archive replaces it.
 */
#include "features/RouteChange.h"

#include "app/TrackDoc.h"
#include "platform/core/Strings.h"
#include "script/ScriptText.h"
#include "trains/Train.h"
#include "trains/TrainConditions.h"

#include <string_view>

const platform::RuntimeClass cRouteChange::Class("cRouteChange", 1,
                                                 []() -> platform::Serializable*
                                                 { return new cRouteChange(nullptr); });

namespace
{

constexpr int MinutesPerHour = 60;

// "hh:mm" as the page shows it; a text without ":" gives its number for both.
void ReadTimeText(const std::string& text, std::int32_t& hour, std::int32_t& minute)
{
    hour = platform::ParseInt(text);
    const std::size_t colon = text.find(':');
    minute = colon == std::string::npos ? hour : platform::ParseInt(std::string_view(text).substr(colon + 1));
}

// The new route of a line whose old route matched `route`.
std::string ReplacedRoute(const std::string& route, std::string_view replacement)
{
    // The "*" counts as a position in the old route: in "NwB*" it stands at 3, so route "ExA12"
    // becomes "NwB12". Text behind the "*" is dropped, and a route no longer than that position
    // adds nothing.
    const std::size_t star = replacement.find('*');
    if (star == std::string_view::npos)
        return std::string(replacement);
    std::string result(replacement.substr(0, star));
    if (star < route.size())
        result += route.substr(star);
    return result;
}

} // namespace

cRouteChange::cRouteChange(cTrackDoc* document) : cFeature(document)
{
    typeName_ = "RouteChange";
}

std::unique_ptr<cFeature> cRouteChange::Create(cTrackDoc* document)
{
    return std::make_unique<cRouteChange>(document);
}

void cRouteChange::SetTimeWindow(bool timed, int startHour, int startMinute, int endHour, int endMinute)
{
    timed_ = timed ? 1 : 0;
    startHour_ = startHour;
    startMinute_ = startMinute;
    endHour_ = endHour;
    endMinute_ = endMinute;
}

int cRouteChange::OnTrain(CTrain* train, int arriving, int upDown, LayoutView*)
{
    if (!arriving || upDown != updn_)
        return 0;
    const std::string current = train->GetRoute();
    std::string route = current;
    ApplyRouteChange(route, upDown);
    // An unchanged route skips both calls, so ResetRouteAtSignal runs only for a route that is
    // really new.
    if (route != current)
    {
        train->SetRoute(route);
        train->ResetRouteAtSignal();
    }
    return 1;
}

bool cRouteChange::IsInsideTimeWindow() const
{
    if (!timed_)
        return true;
    // Without a document the clock stays at 00:00, and the window is judged as at midnight.
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    if (document_)
        document_->GetClock(hour, minute);
    const int now = hour * MinutesPerHour + minute;
    const int start = startHour_ * MinutesPerHour + startMinute_;
    const int end = endHour_ * MinutesPerHour + endMinute_;
    if (end >= start)
        return start <= now && now <= end;
    // Both ends belong to the window here too: 22:00 to 06:00 gives 1320 and 360, so 23:30 (1410)
    // and 05:00 (300) are inside and 12:00 (720) is not.
    return now >= start || now <= end;
}

void cRouteChange::ApplyRouteChange(std::string& route, int upDown)
{
    // With neither only_ nor except_ set, MatchRoute answers on the direction alone, so the empty
    // route and the null train do not matter.
    if (!IsInsideTimeWindow() || !MatchRoute("", upDown, nullptr))
        return;
    std::size_t lineStart = 0;
    while (lineStart < routeList_.size())
    {
        std::size_t lineEnd = routeList_.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = routeList_.size();
        const std::string_view line =
            TrimBlanksAndLines(std::string_view(routeList_).substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;

        const std::size_t arrow = line.find('>');
        if (arrow == std::string_view::npos || arrow == 0)
            continue;
        const std::string oldRoute(TrimBlanksAndLines(line.substr(0, arrow)));
        const std::string_view newRoute = TrimBlanksAndLines(line.substr(arrow + 1));
        // Returning at the first match keeps later lines from changing the result again: with
        // "A>B" above "B>C", route A ends as B.
        if (route == oldRoute)
        {
            route = newRoute;
            return;
        }
        if (MatchPrefixWildcards(route, oldRoute))
        {
            route = ReplacedRoute(route, newRoute);
            return;
        }
    }
}

void cRouteChange::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    // Both branches must name the fields in the same order, or a stored layout is read into the
    // wrong ones.
    if (archive.IsStoring())
        archive << routeList_ << timed_ << startHour_ << startMinute_ << endHour_ << endMinute_ << updn_;
    else
        archive >> routeList_ >> timed_ >> startHour_ >> startMinute_ >> endHour_ >> endMinute_ >> updn_;
}

RouteChangePage cRouteChange::OpenPage() const
{
    RouteChangePage page;
    page.changes = routeList_;
    page.timed = timed_ != 0;
    page.start = platform::Format("%02d:%02d", startHour_, startMinute_);
    page.end = platform::Format("%02d:%02d", endHour_, endMinute_);
    page.updn = updn_;
    return page;
}

bool cRouteChange::ClosePage(const RouteChangePage& page, bool ok)
{
    if (ok)
    {
        routeList_ = page.changes;
        timed_ = page.timed ? 1 : 0;
        ReadTimeText(page.start, startHour_, startMinute_);
        ReadTimeText(page.end, endHour_, endMinute_);
        updn_ = page.updn;
        if (document_)
            document_->SetModifiedFlag();
    }
    return page.remove;
}
