#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <utility>

namespace platform
{
class Archive;
}

class CTrain;
class cTrackDoc;

// Ends each entry of a timetable text file.
inline constexpr const char* TimetableSeparator = "###################################\r\n";

// When a departure item next leaves, from a clock time in minutes since
// midnight: the minutes until then, the hour and minute it leaves and the
// lateness it allows (its own "[minutes]", else the layout's default window).
// A departure less than its allowance ago is still due (a small negative
// wait); 9999 when the item names no departure.
struct NextDepartureTime
{
    int minutes = 9999;
    int hour = 0;
    int minute = 0;
    int allowance = 0;
};
NextDepartureTime NextDeparture(const std::string& item, int clockMinutes, int defaultAllowance);

// One entry of the layout's timetable. The entries form a chain, and each
// entry owns the entries behind it.
class cTimetable
{
public:
    explicit cTimetable(std::string routeName);
    // Frees the chain behind as well.
    ~cTimetable();
    cTimetable(const cTimetable&) = delete;
    cTimetable& operator=(const cTimetable&) = delete;

    const std::string& GetRouteName() const { return routeName_; }
    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    cTimetable* GetNext() const { return next_; }
    // Takes ownership of `next`, which must not be linked yet.
    void SetNext(cTimetable* next) { next_ = next; }

    // Whether the timetable of `route` (letter case ignored) has a line for
    // `location` that lists a departure: what is left of the line after the
    // location, with "[up]", "[dn]" and comments in braces taken out, is not
    // empty. Asked of the first entry; an empty location has no line.
    bool HasEntry(const std::string& route, const std::string& location) const;

    // The text of the entry of that route (letter case ignored); empty when
    // there is none. Asked of the first entry.
    std::string GetText(const std::string& route) const;
    // Gives the train the start time of its next departure from the
    // location, as its route's timetable lists it, unless another train of
    // that route stands there with that time already.
    void Apply(cTrackDoc& document, CTrain& train, const std::string& location) const;
    // Of the departures that every entry lists from the train's location
    // for its direction, the first one not yet past becomes the train's
    // route and start time. Asked of the first entry.
    void SelectNextDeparture(const cTrackDoc& document, CTrain& train) const;
    // Renames the first entry of that name; false when there is none.
    bool Rename(const std::string& oldName, const std::string& newName);
    // Puts a copy of an entry's text under a new name right after it; false
    // when there is no entry of that name.
    bool Copy(const std::string& name, const std::string& newName);
    // The entry of that route, made at the end of the list when missing.
    cTimetable& EntryFor(const std::string& route);

    // The text file: every entry from this one as its name, its text and a
    // separator line, each ended by CR LF, and an empty line.
    void WriteText(std::ostream& out) const;
    // Reads entries in that form into this entry and new ones after it.
    void ReadText(std::istream& in);

    // Storing writes the chain from this entry. Loading appends the stored
    // entries at the end of the chain: into the last entry while it has no
    // name yet (as a new timetable's first entry), else into new entries.
    void Serialize(platform::Archive& archive);

private:
    const cTimetable* Find(const std::string& route) const;
    // This entry's earliest departure from the location for a train going
    // that way, leaving out those `skip` names; 9999 minutes
    // when the entry lists none.
    NextDepartureTime EarliestDeparture(const std::string& location, int direction, int now, int defaultAllowance,
                                        const std::function<bool(const NextDepartureTime&)>& skip) const;

    std::string routeName_;
    std::string text_;
    cTimetable* next_ = nullptr;
};

// Where the line of `text` that begins with `key` starts: the offset of the
// line feed before it, or 0 for the first line; -1 when there is none. Blanks
// around a line do not count, and the key must end at a blank, a control
// character or the end of the line, so that "Bay" does not find "Bay2".
int FindTimetableLine(const std::string& text, const std::string& key);
