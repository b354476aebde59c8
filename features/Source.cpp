/*
 * Creates trains at a node from a text of departure lines. PeriodicUpdate first retries the lines
 * waiting in held_ and then runs through departures_; both go to StartDeparture, which parses one
 * line and either calls CreateSourceTrain or puts the line into held_. A created train occupies
 * the exit, so IsExitFree turns false and the departures behind it are held. Held lines are
 * written in the same tab-separated form as typed ones, which lets one parser serve both.
 */
#include "features/Source.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "library/LibraryIndex.h"
#include "library/ModelText.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "trains/Train.h"

#include <cmath>
#include <numbers>
#include <string_view>

const platform::RuntimeClass cSource::Class("cSource", 1,
                                            []() -> platform::Serializable*
                                            { return new cSource(nullptr, 0.0f, 0.0f); });

namespace
{

constexpr float SourceNodeRadius = 2.0f;
constexpr double SourceMetresPerSecondPerMph = 0.44704;
// How the departure options turn kilometres per hour into miles per hour.
constexpr double MphPerKph = 125.0 / 200.0;
constexpr double KphPerMetrePerSecond = 3.6;
constexpr int PercentRange = 100;

// A time token: hour, colon and minute, each a number or "*" for the clock's
// own. A token without a colon, or starting with one, is due every minute.
bool TokenMatches(std::string_view token, int hour, int minute)
{
    // At 9:15 the token "*:15" is due, because "*" takes the clock's own hour and so equals it;
    // "10:15" is not.
    const std::size_t colon = token.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return true;
    const auto value = [](std::string_view part, int clock)
    { return !part.empty() && part.front() == '*' ? clock : platform::ParseInt(part); };
    return value(token.substr(0, colon), hour) == hour && value(token.substr(colon + 1), minute) == minute;
}

// The blank-separated tokens of the times field; an empty field is a single
// empty token, due every minute.
bool TimesDue(std::string_view times, int hour, int minute)
{
    // One matching token is enough: "06:15 *:45" is due at 6:15 and at 45 minutes past every hour.
    // Repeated blanks yield no token, so a field of blanks counts as empty.
    bool anyToken = false;
    std::size_t start = 0;
    while (start < times.size())
    {
        std::size_t end = times.find_first_of(" \t", start);
        if (end == std::string_view::npos)
            end = times.size();
        if (end > start)
        {
            anyToken = true;
            if (TokenMatches(times.substr(start, end - start), hour, minute))
                return true;
        }
        start = end + 1;
    }
    return !anyToken;
}

// The text before the first tab, and the rest after that tab; without a tab
// the whole text is the field and the rest is empty.
std::string CutField(std::string& text)
{
    const std::size_t tab = text.find('\t');
    std::string field = text.substr(0, tab);
    text = tab == std::string::npos ? std::string() : text.substr(tab + 1);
    return TrimmedText(field);
}

// The number at the start of the blank-separated token that holds `position`.
double NumberOfToken(const std::string& text, std::size_t position)
{
    // Walks back to the blank or control character before the token. In "45mph 30%" the "%" leads
    // back to the "3" and gives 30; in "60/80kph" the unit leads back to the very start and gives
    // 60.
    std::size_t start = position;
    while (start > 0 && static_cast<unsigned char>(text[start - 1]) > ' ')
        --start;
    return platform::ParseDouble(std::string_view(text).substr(start));
}

// Departure speeds are read as the original float fields held them.
float SpeedFrom(double value, double metresPerSecondPerUnit)
{
    return static_cast<float>(static_cast<double>(static_cast<float>(value)) * metresPerSecondPerUnit);
}

// The starting and maximum speed of an option such as "45mph/60" or
// "60/80kph"; left as they are when the unit is not there.
void ReadSpeedOption(const std::string& options, std::string_view unit, double metresPerSecondPerUnit,
                     float& startSpeed, float& maxSpeed)
{
    // "45mph/60" gives a start of 45 and a maximum of 60, about 20.1 and 26.8 metres per second.
    // The number before the unit's token start is the starting speed and the one behind the first
    // "/" the maximum, so "60/80kph" reads as 60 and 80. Without a "/" the maximum keeps its
    // value.
    const std::size_t found = options.find(unit);
    if (found == std::string::npos || found == 0)
        return;
    startSpeed = SpeedFrom(NumberOfToken(options, found), metresPerSecondPerUnit);
    const std::size_t slash = options.find('/');
    if (slash != std::string::npos && slash > 0)
        maxSpeed = SpeedFrom(platform::ParseDouble(std::string_view(options).substr(slash + 1)),
                             metresPerSecondPerUnit);
}

} // namespace

cSource::cSource(cTrackDoc* document, float x, float y) : ownerDocument_(document)
{
    typeName_ = "Source";
    SetPosition(x, y);
    // Being on the active list is tied to the object's lifetime: the destructor takes the source
    // off again, or the document would keep a pointer to a destroyed object. The document must
    // therefore still exist when the source is destroyed.
    if (document)
        document->AddActiveFeature(this);
}

cSource::~cSource()
{
    if (ownerDocument_)
        ownerDocument_->RemoveActiveFeature(this);
}

std::unique_ptr<cFeature> cSource::CreateForRecord(cTrackDoc* document)
{
    return std::make_unique<cSource>(document, 0.0f, 0.0f);
}

// A source with no document, no node in reach or no link in its direction counts as free. The
// search uses the same radius as CreateSourceTrain, so the exit tested belongs to the node where
// the train is placed.
bool cSource::IsExitFree()
{
    cNode* node = ownerDocument_ ? ownerDocument_->FindNearestNode(x_, y_, SourceNodeRadius) : nullptr;
    const cLink* link = node ? node->GetLink(updn_, 0) : nullptr;
    return !link || !link->FirstOccupant(false);
}

void cSource::PeriodicUpdate(LayoutView*)
{
    if (!ownerDocument_)
        return;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    ownerDocument_->GetClockHMS(hour, minute, second);

    // Held lines get a try twice a minute, or on every update in road mode. The exit is tested
    // once here to spare the parsing, and again for each line in StartDeparture, since the first
    // train to start blocks it for the others.
    if ((second == 0 || second == 30 || roadMode_) && IsExitFree())
    {
        // Lines held again while these start go in behind the ones kept.
        std::string waiting = std::move(held_);
        // StartDeparture may append to held_ during the loop, so the loop works through a text of
        // its own and held_ starts out empty.
        held_.clear();
        std::string kept;
        while (!waiting.empty())
        {
            const std::size_t lineFeed = waiting.find('\n');
            const std::string line = waiting.substr(0, lineFeed);
            waiting =
                lineFeed == std::string::npos ? std::string() : TrimmedText(waiting.substr(lineFeed + 1));
            if (TrimmedText(line).empty())
                continue;
            const std::size_t colon = line.find(':');
            // Only the minute of a held time is compared: "*:*" is due at once, "*:15" when the
            // clock's minute is 15.
            const std::string_view due =
                std::string_view(line).substr(colon == std::string::npos ? 0 : colon + 1);
            if ((!due.empty() && due.front() == '*') || platform::ParseInt(due) == minute)
                StartDeparture(line, true);
            else
                kept += line + '\n';
        }
        // Appended, not assigned, because held_ may already contain lines that StartDeparture held
        // again.
        held_ += kept;
    }

    // Outside road mode the list is run only at second 0. Nothing records that a minute has been
    // handled, so the code relies on a single call within that second.
    if (!roadMode_ && second != 0)
        return;
    std::size_t start = 0;
    while (start < departures_.size())
    {
        std::size_t lineFeed = departures_.find('\n', start);
        if (lineFeed == std::string::npos)
            lineFeed = departures_.size();
        StartDeparture(departures_.substr(start, lineFeed - start), false);
        start = lineFeed + 1;
    }
}

// A line has the tab-separated fields times, route, consist and options. In road mode the typed
// lines have no times field, but held ones do, so `held` tells whether there is one to cut. The
// time is checked again for held lines outside road mode, and "*:*" or the current minute passes.
void cSource::StartDeparture(const std::string& departureLine, bool held)
{
    if (!ownerDocument_)
        return;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    ownerDocument_->GetClock(hour, minute);

    std::string line = TrimmedText(departureLine);
    const bool hasTimes = !roadMode_ || held;
    if (hasTimes && !roadMode_ && !TimesDue(line.substr(0, line.find('\t')), hour, minute))
        return;
    if (hasTimes)
        CutField(line);

    // The route field exists only if a tab is still left: "Loco" alone is a consist, "A1\tLoco" a
    // route and a consist. The line is not trimmed after the cut, so an empty route in a held line
    // keeps its tab and the consist is not taken for the route.
    std::string route;
    if (line.find('\t') != std::string::npos)
        route = CutField(line);
    const std::size_t tab = line.find('\t');
    const std::string consist = TrimmedText(line.substr(0, tab));
    std::string options = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    // A blank line or one without stock would only fill the held text and
    // crowd real departures out of it.
    if (consist.empty())
        return;

    const std::size_t percent = options.find('%');
    if (percent != std::string::npos && percent > 0)
    {
        // With "30%" a roll of 45 drops the departure and a roll of 12 lets it go on. The roll
        // comes before any holding and the held text leaves the percentage out, so a waiting train
        // is not rolled for again.
        const double chance = NumberOfToken(options, percent);
        if (platform::ProgramRandom().Next() % PercentRange > chance)
            return;
    }

    options = platform::ToLower(options);
    float startSpeed = 0.0f;
    float maxSpeed = 0.0f;
    // Units are searched in lower case. Speeds left at 0 mean that none was given, and
    // CreateSourceTrain then leaves the train's own values alone.
    ReadSpeedOption(options, "mph", SourceMetresPerSecondPerMph, startSpeed, maxSpeed);
    ReadSpeedOption(options, "kph", MphPerKph * SourceMetresPerSecondPerMph, startSpeed, maxSpeed);

    const std::size_t plus = options.find('+');
    // A "+" option sends the line through held_ even when the exit is free. The held text omits
    // the "+", so the line can start on its next try.
    if (IsExitFree() && plus == std::string::npos)
    {
        CreateSourceTrain(consist, startSpeed, maxSpeed, route);
        return;
    }
    // The limit is tested before appending, so the last line may run past it; once it is reached,
    // further departures are dropped.
    if (held_.size() >= HeldTextLimit)
        return;
    std::string when = "*:*";
    if (plus != std::string::npos)
    {
        // The delay runs from 0 to one less than the figure. With "+5" at minute 58, a delay of 4
        // gives 62, which wraps to "*:2". A zero figure skips the remainder, which would divide by
        // zero.
        const int spread = platform::ParseInt(std::string_view(options).substr(plus + 1));
        const int delay = spread != 0 ? platform::ProgramRandom().Next() % spread : 0;
        when = platform::Format("*:%d", (minute + delay) % 60);
    }
    // Speeds are held in whole kilometres per hour: "45mph/60" becomes "72/97kph", and the kph
    // branch of the parser reads it back. A missing speed is written as 0 and still counts as not
    // given.
    held_ += when + '\t' + route + '\t' + consist + '\t' +
             platform::Format("%.0lf/%.0lfkph", startSpeed * KphPerMetrePerSecond,
                              maxSpeed * KphPerMetrePerSecond) +
             '\n';
}

void cSource::CreateSourceTrain(const std::string& consistText, float startSpeed, float maxSpeed,
                                const std::string& route)
{
    if (!ownerDocument_)
        return;
    // The id is advanced once for the whole train, before its vehicles are made.
    ownerDocument_->NextTrainId();

    CTrain* head = nullptr;
    CTrain* last = nullptr;
    std::string consist = TrimmedText(consistText);
    while (!consist.empty())
    {
        // Each round takes one vehicle off the front, so the loop ends. "!Loco+Coach&Van" gives
        // Loco turned round, then Coach, then Van; "+" and "&" separate alike, and the nearer one
        // is used. npos is the largest value, so an "&" also wins when there is no "+".
        const bool turned = consist.front() == '!';
        if (turned)
            consist.erase(0, 1);
        std::size_t separator = consist.find('+');
        const std::size_t ampersand = consist.find('&');
        if (ampersand != std::string::npos && ampersand > 0 && ampersand < separator)
            separator = ampersand;
        std::string name;
        if (separator != std::string::npos && separator > 0)
        {
            name = TrimmedText(consist.substr(0, separator));
            consist = TrimmedText(consist.substr(separator + 1));
        }
        else
        {
            name = TrimmedText(consist);
            consist.clear();
        }

        // A name the library does not know is skipped together with its "!", and the rest of the
        // train is still built.
        cLibraryEntry* model = StockIndex.FindModel(name);
        if (!model)
            continue;
        const std::string& vehicleName = model->GetName();

        if (!head)
        {
            // The first known vehicle becomes the head. The source moves onto its node, and the
            // vehicle's centre goes half its length out along the exit: with half length 10,
            // heading 0 and updn_ 0, it stands at y + 10. A set updn_ turns the heading by half a
            // circle.
            const float halfLength = model->GetLength() / 2.0f;
            cNode* node = ownerDocument_->FindNearestNode(x_, y_, SourceNodeRadius);
            if (!node)
                return;
            x_ = node->GetX();
            y_ = node->GetY();
            const double heading = node->GetHeading() + (updn_ ? std::numbers::pi : 0.0);
            auto vehicle = std::make_unique<CTrain>(
                ownerDocument_, vehicleName, x_ + static_cast<float>(std::sin(heading)) * halfLength,
                y_ + static_cast<float>(std::cos(heading)) * halfLength, 0.0f);
            vehicle->AssignNumberFromStock(ownerDocument_, model);
            vehicle->SetMaxSpeed(model->GetMaxSpeed());
            vehicle->SetRoute(route.empty() ? vehicleName : route);
            if (turned)
                vehicle->ReverseVehicles();
            vehicle->SetStartPlacement(x_, y_, updn_, 0, halfLength);
            // AddTrain takes over the ownership, so only the pointer it returns may be used from
            // here on.
            head = last = ownerDocument_->AddTrain(std::move(vehicle));
            head->RebuildPathHistory();
            continue;
        }

        // Later vehicles are not added to the document; they are reached through the links from
        // the head, which must be set in both directions.
        auto* vehicle = new CTrain(ownerDocument_, vehicleName, x_, y_, 0.0f);
        vehicle->AssignNumberFromStock(ownerDocument_, model);
        vehicle->SetMaxSpeed(model->GetMaxSpeed());
        if (turned)
            vehicle->ReverseVehicles();
        last->SetNextVehicle(vehicle);
        vehicle->SetPrevVehicle(last);
        last = vehicle;
    }
    if (!head)
        return;

    head->SetRunning();
    // The train occupies its exit, which holds back the next departure.
    head->ReattachLink();
    head->RegisterOnTrack(true);
    if (roadMode_)
    {
        head->SetDriveOnSight(1, 0);
        head->HideFromRoster();
    }
    head->UpdateConsistTotals();
    // Used when the head has no maximum speed of its own. Each positive figure overwrites the one
    // before, so the rearmost vehicle that has one decides.
    if (head->GetMaxSpeed() <= 0.0f)
    {
        for (const CTrain* vehicle = head; vehicle; vehicle = vehicle->GetNextVehicle())
        {
            cLibraryEntry* model = vehicle->GetLibraryEntry();
            if (model && model->GetMaxSpeed() > 0.0f)
                head->SetMaxSpeed(model->GetMaxSpeed());
        }
    }
    // Speeds from the departure line come last, so that they override the library's figures.
    if (startSpeed > 0.0f)
        head->SetSpeed(startSpeed);
    if (maxSpeed > 0.0f)
        head->SetMaxSpeed(maxSpeed);
}

void cSource::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        archive << x_ << y_ << updn_ << departures_ << held_ << roadMode_;
        return;
    }
    // Waiting departures are part of the layout and survive saving. Layouts older than
    // SourceRoadMode end at held_, so road mode is cleared and read only from newer ones.
    archive >> x_ >> y_ >> updn_ >> departures_ >> held_;
    roadMode_ = 0;
    if (LayoutFileVersion >= LayoutVersion::SourceRoadMode)
        archive >> roadMode_;
}

SourcePage cSource::OpenPage() const
{
    SourcePage page;
    page.updn = updn_;
    page.departures = departures_;
    page.roadMode = roadMode_;
    return page;
}

int cSource::ClosePage(const SourcePage& page, bool ok)
{
    if (ok)
    {
        updn_ = page.updn;
        departures_ = page.departures;
        // A tab may be typed as the two characters "\t"; it must become a real tab, because the
        // parser splits fields on nothing else. Lines already in held_ are left as they are.
        platform::ReplaceAll(departures_, "\\t", "\t");
        roadMode_ = page.roadMode;
        if (ownerDocument_)
            ownerDocument_->SetModifiedFlag();
    }
    return page.remove;
}
