#include "trains/Timetable.h"

#include "app/shared/StatusText.h"
#include "platform/core/Archive.h"

cTimetable::cTimetable(std::string routeName) : routeName_(std::move(routeName)) {}

cTimetable::~cTimetable()
{
    // One at a time rather than by recursion, so that a long chain cannot
    // exhaust the stack.
    cTimetable* rest = next_;
    next_ = nullptr;
    while (rest)
    {
        cTimetable* following = rest->next_;
        rest->next_ = nullptr;
        delete rest;
        rest = following;
    }
}

void cTimetable::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        ShowStatus("Storing Timetable");
        for (cTimetable* entry = this; entry; entry = entry->next_)
        {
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
        archive >> marker >> entry->text_ >> entry->routeName_ >> another;
        if (another == 0)
            return;
        entry->next_ = new cTimetable("");
        entry = entry->next_;
    }
}
