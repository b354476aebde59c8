#include "ui/ToDo.h"

cToDo::cToDo(float x, float y, std::string text, int value)
    : x_(x), y_(y), text_(std::move(text)), value_(value)
{
}

bool cToDo::Equals(const cToDo& other) const
{
    return x_ == other.x_ && y_ == other.y_ && text_ == other.text_ && value_ == other.value_;
}
