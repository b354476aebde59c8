#pragma once

#include <string>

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
    cTimetable* GetNext() const { return next_; }
    // Takes ownership of `next`, which must not be linked yet.
    void SetNext(cTimetable* next) { next_ = next; }

private:
    std::string routeName_;
    cTimetable* next_ = nullptr;
};
