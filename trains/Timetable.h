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

    // Storing writes the chain from this entry. Loading appends the stored
    // entries at the end of the chain: into the last entry while it has no
    // name yet (as a new timetable's first entry), else into new entries.
    void Serialize(platform::Archive& archive);

private:
    std::string routeName_;
    std::string text_;
    cTimetable* next_ = nullptr;
};
