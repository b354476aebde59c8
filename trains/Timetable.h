#pragma once

#include <string>
#include <utility>

namespace platform
{
class Archive;
}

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

    // Storing writes the chain from this entry. Loading appends the stored
    // entries at the end of the chain: into the last entry while it has no
    // name yet (as a new timetable's first entry), else into new entries.
    void Serialize(platform::Archive& archive);

private:
    std::string routeName_;
    std::string text_;
    cTimetable* next_ = nullptr;
};

// Where the line of `text` that begins with `key` starts: the offset of the
// line feed before it, or 0 for the first line; -1 when there is none. Blanks
// around a line do not count, and the key must end at a blank, a control
// character or the end of the line, so that "Bay" does not find "Bay2".
int FindTimetableLine(const std::string& text, const std::string& key);
