#include "ui/ToDo.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "platform/core/Archive.h"

cToDo::cToDo(float x, float y, std::string text, int value)
    : x_(x), y_(y), text_(std::move(text)), value_(value)
{
}

bool cToDo::Equals(const cToDo& other) const
{
    return x_ == other.x_ && y_ == other.y_ && text_ == other.text_ && value_ == other.value_;
}

void cToDo::Serialize(platform::Archive& archive, cTrackDoc* document)
{
    if (archive.IsStoring())
    {
        archive << x_ << y_ << text_ << static_cast<std::int32_t>(value_);
        return;
    }
    std::int32_t value = 0;
    archive >> x_ >> y_ >> text_ >> value;
    value_ = value;
    if (document)
    {
        if (cCell* cell = document->GetCell(x_, y_, true))
            cell->SetToDoMark(true);
    }
}
