/*
 * Reports a train's arrival at an alert and stores the alert's settings. A train must pass the
 * arrival and route tests; then the layout clock and the elapsed time go into a status line, and
 * the view's pop-up setting decides between a question box and a beep. The elapsed time rests on a
 * tick that each accepted train overwrites, whatever form its report takes. Reading goes by the
 * version number at the head of the record, so older records load too.
 */
#include "features/Alert.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "common/ProgramLog.h"
#include "common/StatusText.h"
#include "platform/core/Clock.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "trains/Train.h"

const platform::RuntimeClass cAlert::Class("cAlert", 1,
                                           []() -> platform::Serializable* { return new cAlert(nullptr); });

namespace
{

// The body's own format: 2 brought the route filter, 3 the alert text.
constexpr std::int8_t StoredVersion = 4;
constexpr std::int8_t FilterVersion = 2;
constexpr std::int8_t TextVersion = 3;

constexpr std::uint32_t MillisecondsPerSecond = 1000;
constexpr std::uint32_t SecondsPerMinute = 60;

} // namespace

cAlert::cAlert(cTrackDoc* document) : ownerDocument_(document)
{
    typeName_ = "Alert";
}

std::unique_ptr<cFeature> cAlert::Create(cTrackDoc* document)
{
    return std::make_unique<cAlert>(document);
}

int cAlert::OnTrain(CTrain* train, int arriving, int, LayoutView* view)
{
    const std::string route = train->GetRoute();
    if (!arriving || !MatchRoute(route, train->GetUpDown(), train))
        return 0;

    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    if (ownerDocument_)
        ownerDocument_->GetClock(hour, minute);
    const std::uint32_t now = platform::CurrentClock().TickCount();
    // Unsigned subtraction gives the right interval even when the tick has wrapped once since the
    // last alert. A gap of 125000 ms makes 125 s, shown as 2'05.
    const std::uint32_t seconds = (now - lastAlertTime_) / MillisecondsPerSecond;
    lastAlertTime_ = now;

    // Running ahead holds back only the status line: the tick is already updated, and the box or
    // beep still follows.
    if (!IsRunningAhead(view))
    {
        ShowStatus(platform::Format("%02d:%02d %s: %s. %u'%02u", hour, minute, route.c_str(),
                                    alertText_.c_str(), seconds / SecondsPerMinute,
                                    seconds % SecondsPerMinute));
    }

    if (view && view->IsAlertPopupsEnabled())
    {
        // A layout paused for a Step stays paused when the box is answered.
        const bool wasRunning = !view->IsPaused();
        view->PauseSimulation();
        const platform::MessageAnswer answer = platform::CurrentHost().ShowMessage(
            platform::Format("%s\n%s has triggered alert.\nJump to Alert?", alertText_.c_str(),
                             route.c_str()),
            "Vireon: Alert", platform::MessageButtons::YesNo, platform::MessageIcon::None);
        if (answer == platform::MessageAnswer::Yes)
        {
            train->CentreView(view);
            return 1;
        }
        if (wasRunning)
            view->RunSimulation();
        return 0;
    }

    platform::CurrentHost().Beep();
    if (LoggingEnabled())
        LogDiagnostic("Alert feature");
    return 0;
}

void cAlert::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        archive << StoredVersion << only_ << except_ << routeList_ << alertText_;
        return;
    }
    std::int8_t version = 0;
    archive >> version;
    // A field newer than the record is not read and keeps its present value. The reads must follow
    // the order of the write above.
    if (version >= FilterVersion)
        archive >> only_ >> except_ >> routeList_;
    if (version >= TextVersion)
        archive >> alertText_;
}
