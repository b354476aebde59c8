#include "terrain/SceneryItem.h"

#include "app/TrackDoc.h"
#include "common/DeleteChain.h"
#include "platform/core/Archive.h"
#include "terrain/SceneryTypeTable.h"

#include <memory>

cSceneryItem::cSceneryItem(std::uint16_t type) : type_(type) {}

cSceneryItem::~cSceneryItem()
{
    DeleteChain(next_, &cSceneryItem::next_);
}

void cSceneryItem::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        for (cSceneryItem* item = this; item != nullptr; item = item->next_)
        {
            item->SerializeItem(archive);
            archive << static_cast<std::uint8_t>(item->next_ != nullptr ? 1 : 0);
        }
        return;
    }
    SerializeItem(archive);
    cSceneryItem* last = this;
    for (;;)
    {
        std::uint8_t follows = 0;
        archive >> follows;
        if (follows == 0)
        {
            return;
        }
        // Linked only once read whole; a failure frees it here.
        auto item = std::make_unique<cSceneryItem>();
        item->SerializeItem(archive);
        last->next_ = item.release();
        last = last->next_;
    }
}

void cSceneryItem::SerializeItem(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        archive << type_ << flags_;
        for (float value : position_)
        {
            archive << value;
        }
        for (float value : extra_)
        {
            archive << value;
        }
        archive << angle_;
        return;
    }
    archive >> type_ >> flags_;
    for (float& value : position_)
    {
        archive >> value;
    }
    for (float& value : extra_)
    {
        archive >> value;
    }
    archive >> angle_;
}

void cSceneryItem::GetXY(float& x, float& y) const
{
    x = position_[0];
    y = position_[1];
}

void cSceneryItem::SetPosition(float x, float y, float z)
{
    position_ = {x, y, z};
}

std::string cSceneryItem::GetTypeName(cTrackDoc& document) const
{
    std::string name;
    if (const cSceneryTypeTable* table = document.GetSceneryTypeTable())
    {
        table->GetName(name, type_);
    }
    return name;
}

void cSceneryItem::LinkAfter(cSceneryItem* item)
{
    item->next_ = next_;
    next_ = item;
}
