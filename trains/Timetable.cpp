/*
 * Keeps a chain of routes with their departure texts and gives trains their next start time from
 * them. The texts are not parsed ahead: each query finds the location's line with
 * FindTimetableLine, cuts out its departures, splits them into items and lets NextDeparture turn
 * each into a wait in minutes, of which the smallest wins. Apply does this for the train's own
 * route, SelectNextDeparture for the whole chain. Lookups start at the entry they are called on,
 * so entries before it are not seen. Text files and archives fill the same chain.
 */
#include "trains/Timetable.h"

#include "common/DeleteChain.h"
#include "common/StatusText.h"
#include "platform/core/Archive.h"
#include "platform/core/Strings.h"
#include "app/TrackDoc.h"
#include "trains/Train.h"

#include <cctype>
#include <istream>
#include <ostream>
#include <string_view>

namespace
{

// Blanks, tabs and line ends alike.
bool IsBlank(char c)
{
    // The cast keeps bytes above 127 from turning negative where char is signed; they would then
    // count as blanks.
    return static_cast<unsigned char>(c) < '!';
}

// The result points into the caller's text, which must outlive it.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The word must not be empty: an empty one is found again at the same place without end.
void EraseAll(std::string& text, std::string_view word)
{
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at))
        text.erase(at, word.size());
}

// Groups from "{" to "}" are comments; an unclosed one runs to the end.
void EraseComments(std::string& text)
{
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open))
    {
        const std::size_t close = text.find('}', open);
        // A comment ends at the first closing brace, so braces do not nest: "{a{b}c}" leaves "c}".
        text.erase(open, close == std::string::npos ? std::string::npos : close + 1 - open);
    }
}

// The departures of a location's line: what follows the location on the
// line found at `found`, to the line's end, without "[up]" and "[dn]".
std::string DepartureList(const std::string& text, int found, const std::string& location)
{
    std::string_view line(text);
    line.remove_prefix(static_cast<std::size_t>(found));
    // `found` may be the line feed before the line, so it has to be skipped along with the indent
    // before the location is cut off.
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    // The minimum keeps the cut inside the view; removing more than it holds is undefined.
    line.remove_prefix(std::min(location.size(), line.size()));
    std::string departures(line.substr(0, line.find('\n')));
    EraseAll(departures, "[up]");
    EraseAll(departures, "[dn]");
    return departures;
}

// A decimal number at the start of the text, after blanks, as the C
// library reads one; 0 when there is none.
int LeadingNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long value = 0;
    // The limit stops reading after a sixth significant digit, well inside the range of long and
    // int: "1234567" gives 123456.
    while (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front())) && value < 100000)
    {
        value = value * 10 + (text.front() - '0');
        text.remove_prefix(1);
    }
    return static_cast<int>(negative ? -value : value);
}

// The number after the first `mark`; 0 when there is no mark.
int NumberAfter(std::string_view text, char mark)
{
    const std::size_t at = text.find(mark);
    return at == std::string_view::npos ? 0 : LeadingNumber(text.substr(at + 1));
}

// The text after the first `mark`, or all of it when there is none.
std::string_view AfterOrWhole(std::string_view text, char mark)
{
    const std::size_t at = text.find(mark);
    return at == std::string_view::npos ? text : text.substr(at + 1);
}

// std::getline takes the line feed but leaves the carriage return of a CR LF pair.
std::string WithoutLineEnd(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

// Reads three forms: "[6~22]:15" leaves at 15 past each hour from 6 to 22, "*:15" or "xx:15" at 15
// past every hour, and "10:30" once a day. The loop then takes the hour with the smallest wait.
NextDepartureTime NextDeparture(const std::string& itemText, int clockMinutes, int defaultAllowance)
{
    NextDepartureTime next;
    next.allowance = defaultAllowance;
    const std::string_view item = TrimBlanks(itemText);
    // An item opening with a brace is a comment; its 9999 minutes lose every comparison in
    // EarliestDeparture.
    if (!item.empty() && item.front() == '{')
        return next;
    int firstHour = 0;
    int lastHour = 23;
    int minute = 0;
    if (!item.empty() && item.front() == '[')
    {
        firstHour = LeadingNumber(item.substr(1));
        lastHour = NumberAfter(item, '~');
        minute = NumberAfter(item, ':');
    }
    else if (item.starts_with("*:") || item.starts_with("xx:"))
    {
        minute = NumberAfter(item, ':');
    }
    else
    {
        firstHour = lastHour = LeadingNumber(item);
        minute = LeadingNumber(AfterOrWhole(item, ':'));
    }
    // The search starts at 1 to pass the bracket that opens an hour range, so "[6~22]:15[5]" gets
    // the allowance 5.
    const std::size_t allowanceMark = item.find('[', 1);
    if (allowanceMark != std::string_view::npos)
        next.allowance = LeadingNumber(item.substr(allowanceMark + 1));
    next.minute = minute;
    for (int hour = firstHour; hour <= lastHour; ++hour)
    {
        int wait = hour * 60 + minute - clockMinutes;
        // At 10:00 with an allowance of 5, 9:57 keeps its wait of -3, while 9:55 gives -5 and
        // moves to the next day as 1435. The test for a negative wait keeps a departure due right
        // now at 0 when the allowance is 0.
        if (wait < 0 && wait <= -next.allowance)
            wait += 1440;
        // A departure still due has a negative wait and so beats later ones: at 10:00 with an
        // allowance of 5, "*:57" picks 9:57.
        if (wait < next.minutes)
        {
            next.minutes = wait;
            next.hour = hour;
        }
    }
    return next;
}

cTimetable::cTimetable(std::string routeName) : routeName_(std::move(routeName)) {}

cTimetable::~cTimetable()
{
    DeleteChain(next_, &cTimetable::next_);
}

bool cTimetable::HasEntry(const std::string& route, const std::string& location) const
{
    if (location.empty())
        return false;
    const cTimetable* entry = Find(route);
    if (!entry)
        return false;
    const int found = FindTimetableLine(entry->text_, location);
    if (found < 0)
        return false;
    std::string departures = DepartureList(entry->text_, found, location);
    // Works on a copy, so the stored text keeps its comments. A line holding nothing but a comment
    // counts as having no departures.
    EraseComments(departures);
    return !TrimBlanks(departures).empty();
}

std::string cTimetable::GetText(const std::string& route) const
{
    for (const cTimetable* entry = this; entry; entry = entry->next_)
    {
        if (platform::EqualsNoCase(entry->routeName_, route))
            return entry->text_;
    }
    return {};
}

// Starts at this entry and gives null when no name matches, which callers must check.
const cTimetable* cTimetable::Find(const std::string& route) const
{
    const cTimetable* entry = this;
    while (entry && !platform::EqualsNoCase(entry->routeName_, route))
        entry = entry->next_;
    return entry;
}

NextDepartureTime
cTimetable::EarliestDeparture(const std::string& location, int direction, int now, int defaultAllowance,
                              const std::function<bool(const NextDepartureTime&)>& skip) const
{
    NextDepartureTime best;
    // The direction mark must follow the location after exactly one space or tab. The bare
    // location is tried last because it also matches lines that carry a mark.
    const std::string way = direction != 0 ? "[up]" : "[dn]";
    int found = FindTimetableLine(text_, location + " " + way);
    if (found < 0)
        found = FindTimetableLine(text_, location + "\t" + way);
    if (found < 0)
        found = FindTimetableLine(text_, location);
    if (found < 0)
        return best;

    // The trimmed view points into a temporary that dies with this statement, so it is copied into
    // a string.
    const std::string departures(TrimBlanks(DepartureList(text_, found, location)));
    std::size_t start = 0;
    while (start < departures.size())
    {
        if (departures[start] == ',' || IsBlank(departures[start]))
        {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < departures.size() && departures[end] != ',' && !IsBlank(departures[end]))
            ++end;
        const NextDepartureTime next = NextDeparture(departures.substr(start, end - start), now, defaultAllowance);
        // `skip` is asked only about an item that would win. A refused item leaves `best` alone,
        // so a later item on the line can still be chosen.
        if (next.minutes < best.minutes && !skip(next))
            best = next;
        start = end;
    }
    return best;
}

namespace
{

// Minutes since midnight, as NextDeparture expects: 10:30 gives 630.
int ClockMinutes(const cTrackDoc& document)
{
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    document.GetClock(hour, minute);
    return hour * 60 + minute;
}

} // namespace

void cTimetable::Apply(cTrackDoc& document, CTrain& train, const std::string& location) const
{
    if (location.empty())
        return;
    const std::string route = train.GetRoute();
    const cTimetable* entry = Find(route);
    if (!entry)
        return;
    // Departures for which the document reports a train at the location are passed over; the
    // train's own head goes along with the question.
    const NextDepartureTime best = entry->EarliestDeparture(
        location, train.GetDirection(), ClockMinutes(document), document.GetTimetableWindow(),
        [&](const NextDepartureTime& next)
        { return document.IsTrainAtLocation(route, location, next.hour, next.minute, train.GetHead()); });
    // Still 9999 means that no departure was left, and the train keeps its old start time.
    if (best.minutes < 9999)
        train.SetStartTime(best.hour, best.minute, best.allowance);
}

void cTimetable::SelectNextDeparture(const cTrackDoc& document, CTrain& train) const
{
    const std::string location = train.GetLocation();
    if (location.empty())
        return;
    const int now = ClockMinutes(document);
    NextDepartureTime best;
    const cTimetable* chosen = nullptr;
    for (const cTimetable* entry = this; entry; entry = entry->next_)
    {
        // Unlike Apply, this refuses departures that are late but within their allowance; a wait
        // of 0 is accepted.
        const NextDepartureTime next =
            entry->EarliestDeparture(location, train.GetDirection(), now, document.GetTimetableWindow(),
                                     [](const NextDepartureTime& next) { return next.minutes < 0; });
        // With equal waits the entry nearer the front of the chain wins.
        if (next.minutes < best.minutes)
        {
            best = next;
            chosen = entry;
        }
    }
    if (!chosen)
        return;
    train.SetRoute(chosen->routeName_);
    train.SetStartTime(best.hour, best.minute, best.allowance);
}

// A name already in use is accepted; lookups then reach only the first entry that bears it.
bool cTimetable::Rename(const std::string& oldName, const std::string& newName)
{
    for (cTimetable* entry = this; entry; entry = entry->next_)
    {
        if (platform::EqualsNoCase(entry->routeName_, oldName))
        {
            entry->routeName_ = newName;
            return true;
        }
    }
    return false;
}

bool cTimetable::Copy(const std::string& name, const std::string& newName)
{
    for (cTimetable* entry = this; entry; entry = entry->next_)
    {
        if (platform::EqualsNoCase(entry->routeName_, name))
        {
            auto* copy = new cTimetable(newName);
            copy->text_ = entry->text_;
            // The copy must take over the rest of the chain before the entry is linked to it, or
            // the entries behind would be lost.
            copy->next_ = entry->next_;
            entry->next_ = copy;
            return true;
        }
    }
    return false;
}

cTimetable& cTimetable::EntryFor(const std::string& route)
{
    cTimetable* entry = this;
    while (!platform::EqualsNoCase(entry->routeName_, route))
    {
        // The new entry bears the route's name, so the next comparison ends the loop.
        if (!entry->next_)
            entry->next_ = new cTimetable(route);
        entry = entry->next_;
    }
    return *entry;
}

void cTimetable::WriteText(std::ostream& out) const
{
    // The separator brings its own CR LF, so the last one here makes the empty line that ReadText
    // skips. The stream should be binary, since text mode on Windows would add a second carriage
    // return.
    for (const cTimetable* entry = this; entry; entry = entry->next_)
        out << entry->routeName_ << "\r\n" << entry->text_ << "\r\n" << TimetableSeparator << "\r\n";
}

// Call it on an entry with nothing behind it: next_ is assigned without regard to what it held.
void cTimetable::ReadText(std::istream& in)
{
    const std::string separator = WithoutLineEnd(std::string(TimetableSeparator).substr(0, 35));
    cTimetable* entry = this;
    for (;;)
    {
        std::string line;
        std::getline(in, line);
        entry->routeName_ = std::string(TrimBlanks(line));
        entry->text_.clear();
        // Lines keep their own ends, whatever their length; the line end
        // that writing put after the text is not part of it.
        while (std::getline(in, line) && WithoutLineEnd(line) != separator)
        {
            entry->text_ += line;
            // End of file is set when the last line had no line feed, so none is added that was
            // not read.
            if (!in.eof())
                entry->text_ += '\n';
        }
        // Takes off one line end only, the one WriteText added; a text that itself ends in CR LF
        // keeps its own.
        if (entry->text_.ends_with("\r\n"))
            entry->text_.resize(entry->text_.size() - 2);
        else if (entry->text_.ends_with('\n'))
            entry->text_.pop_back();
        // Reads the empty line behind the separator. Looking ahead afterwards avoids an extra
        // blank entry at the end of the file.
        std::getline(in, line);
        if (!in || in.peek() == std::char_traits<char>::eof())
            return;
        entry->next_ = new cTimetable("");
        entry = entry->next_;
    }
}

void cTimetable::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        ShowStatus("Storing Timetable");
        for (cTimetable* entry = this; entry; entry = entry->next_)
        {
            // The order is marker, text, name and a byte telling whether another entry follows;
            // loading must read the same order.
            archive << std::uint8_t{1} << entry->text_ << entry->routeName_;
            archive << static_cast<std::uint8_t>(entry->next_ ? 1 : 0);
        }
        return;
    }

    ShowStatus("Loading Timetable");
    cTimetable* entry = this;
    while (entry->next_)
        entry = entry->next_;
    if (!entry->routeName_.empty())
    {
        entry->next_ = new cTimetable("");
        entry = entry->next_;
    }
    for (;;)
    {
        std::uint8_t marker = 0;
        std::uint8_t another = 0;
        // The marker is read only to keep the position in the archive; its value is not used.
        archive >> marker >> entry->text_ >> entry->routeName_ >> another;
        if (another == 0)
            return;
        entry->next_ = new cTimetable("");
        entry = entry->next_;
    }
}

int FindTimetableLine(const std::string& text, const std::string& key)
{
    std::size_t start = 0;
    while (start < text.size())
    {
        // From the second line on, `start` is the line feed before the line, so the search begins
        // one character later. In "X\nBay 10:30" the key "Bay" is found at 1.
        const std::size_t lineFeed = text.find('\n', start + 1);
        const std::size_t end = lineFeed == std::string::npos ? text.size() : lineFeed;
        const std::string_view line = TrimBlanks(std::string_view(text).substr(start, end - start));
        // Letter case counts here, unlike in route names. The size is compared before the
        // character behind the key is read, which keeps the index inside the line.
        if (line.substr(0, key.size()) == key && (line.size() == key.size() || IsBlank(line[key.size()])))
            return static_cast<int>(start);
        if (lineFeed == std::string::npos)
            break;
        start = lineFeed;
    }
    return -1;
}
