/*
 * Picks from a timetable text the nearest time after the clock that suits the train's direction.
 * Lines are walked in order, braced fields before bare ones, and one search object carries the
 * smallest lead across them all, writing each better time into the record at once. A stop's plan
 * position is asked for after the walk; a passing time gets none. The CTrain method supplies clock
 * and text and stores the outcome on the head vehicle.
 */
#include "trains/TimetableStopLookup.h"

#include "app/TrackDoc.h"
#include "platform/core/Strings.h"
#include "trains/Train.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace
{

std::string_view Trimmed(std::string_view text)
{
    // The cast keeps bytes above 127 from comparing as negative where char is signed, which would
    // strip them as blanks. Tabs and a carriage return go too.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

int NumberAt(std::string_view text)
{
    // The copy gives atoi the terminator a view does not promise. Reading stops at the colon, so
    // "12:30" gives 12, and text without a leading number gives 0.
    return std::atoi(std::string(text).c_str());
}

class StopSearch
{
public:
    StopSearch(int hour, int minute, bool up) : hour_(hour), minute_(minute), now_(hour * 60 + minute), up_(up) {}

    // Takes the time of a field when it is the nearest ahead so far and
    // applies to the train's direction.
    void Consider(std::string_view field, const std::string& location, bool passing, TimetableStopRecord& record)
    {
        const std::size_t colon = field.find(':');
        const int minutes = colon == std::string_view::npos ? 0 : NumberAt(field.substr(colon + 1));
        int hour = NumberAt(field);
        // At 10:40 the field "*:15" means 11:15, as 15 is below 40, while "*:50" means 10:50.
        if (!field.empty() && field.front() == '*')
            hour = minutes < minute_ ? hour_ + 1 : hour_;
        const int time = hour * 60 + minutes;
        const int delta = time - now_;
        // On a tie the time considered first stays, so a stop beats a passing time of the same
        // minute on its line.
        if (delta <= 0 || delta >= best_)
            return;
        const std::string lower = platform::ToLower(std::string(field));
        const bool markedUp = lower.find("up", 1) != std::string::npos;
        const bool markedDown = lower.find("dn", 1) != std::string::npos;
        // A field with neither mark suits both directions; one with both suits none.
        if ((markedUp && !up_) || (markedDown && up_))
            return;
        record.location = location;
        record.time = time;
        best_ = delta;
        passing_ = passing;
    }

    bool BestIsPassing() const { return passing_; }

private:
    int hour_;
    int minute_;
    int now_;
    bool up_;
    int best_ = 9999;
    bool passing_ = false;
};

// Where the passing-time fields of a line's times begin: at the start, at
// every tab and, after the last tab, at every blank.
std::vector<std::size_t> FieldStarts(std::string_view times)
{
    std::vector<std::size_t> starts = {0};
    const std::size_t lastTab = times.rfind('\t');
    for (std::size_t at = 1; at < times.size(); ++at)
    {
        const bool tab = times[at] == '\t';
        // In "10:05 up", tab, "11:05 12:05" the blank at 5 splits nothing, so the starts are 0, 8
        // and 14. Each start is the separator itself, which the caller trims off.
        const bool blankAfterTabs = times[at] == ' ' && (lastTab == std::string_view::npos || at > lastTab);
        if (tab || blankAfterTabs)
            starts.push_back(at);
    }
    return starts;
}

} // namespace

void FindNextTimetableStop(const std::string& text, int clockHour, int clockMinute, bool up,
                           const LabelPositionFinder& findLabel, TimetableStopRecord& record)
{
    if (text.find('{') == std::string::npos)
        return;
    StopSearch search(clockHour, clockMinute, up);
    std::size_t lineStart = 0;
    while (lineStart <= text.size())
    {
        const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        const std::string_view line = Trimmed(std::string_view(text).substr(lineStart, lineEnd - lineStart));
        // Moved on before the skip below, which would otherwise repeat the same line for ever.
        lineStart = lineEnd + 1;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0)
            continue;
        const std::string location(Trimmed(line.substr(0, tab)));

        for (std::size_t open = line.find('{', 1); open != std::string_view::npos; open = line.find('{', open + 1))
        {
            const std::size_t close = line.find('}', open);
            if (close == std::string_view::npos)
                break;
            search.Consider(Trimmed(line.substr(open + 1, close - open - 1)), location, false, record);
        }

        const std::string_view times = Trimmed(line.substr(tab + 1));
        for (const std::size_t start : FieldStarts(times))
            search.Consider(Trimmed(times.substr(start)), location, true, record);
    }

    // With no match the flag is still false: location and time stay, and the label is looked up
    // for the old location.
    if (search.BestIsPassing())
    {
        record.x = 0.0f;
        record.y = 0.0f;
        record.location.clear();
        return;
    }
    findLabel(record.location, record.x, record.y);
}

void CTrain::FindNextTimetableStop()
{
    CTrain* head = GetHead();
    if (!document_)
        return;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    document_->GetClock(hour, minute);
    // Starts from the head's present record, because the lookup may leave some or all of it
    // unchanged.
    TimetableStopRecord stop = head->GetTimetableStop();
    ::FindNextTimetableStop(
        document_->GetTimetableText(*head), hour, minute, head->GetUpDown() != 0,
        [this](const std::string& location, float& x, float& y)
        { return document_->FindLabelPosition(location, x, y); },
        stop);
    head->SetTimetableStop(stop);
}
