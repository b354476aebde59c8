#include "trains/Timetable.h"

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
