#include "library/OHLEList.h"

#include "platform/core/Archive.h"
#include "platform/core/Strings.h"

cOHLEList OhleTypeList;

std::int32_t cOHLEList::AddType(const std::string& name)
{
    entries_.push_back({name, nextId_, 0, false});
    return nextId_++;
}

void cOHLEList::AddFolder(const std::string& name)
{
    entries_.push_back({name, 0, 0, true});
}

void cOHLEList::Clear()
{
    entries_.clear();
    defaultId_ = 0;
    nextId_ = 1;
}

std::int32_t cOHLEList::GetIdByName(const std::string& name) const
{
    for (const Entry& entry : entries_)
    {
        if (!entry.folder && platform::EqualsNoCase(entry.name, name))
        {
            return entry.id;
        }
    }
    return 0;
}

std::string cOHLEList::GetNameById(std::int32_t id) const
{
    if (id <= 0)
    {
        id = defaultId_;
    }
    for (const Entry& entry : entries_)
    {
        if (!entry.folder && entry.id == id)
        {
            return entry.name;
        }
    }
    return {};
}

std::int32_t cOHLEList::TranslateId(std::int32_t id) const
{
    if (id <= 0)
    {
        return id;
    }
    for (const Entry& entry : entries_)
    {
        if (!entry.folder && entry.savedId == id)
        {
            return entry.id;
        }
    }
    return 0;
}

void cOHLEList::ResetSavedIds()
{
    for (Entry& entry : entries_)
    {
        entry.savedId = 0;
    }
}

void cOHLEList::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        archive << defaultId_;
        for (const Entry& entry : entries_)
        {
            if (!entry.folder)
            {
                archive << entry.id << entry.name;
            }
        }
        archive << std::int32_t{-1};
        return;
    }

    ResetSavedIds();
    std::int32_t storedDefault = 0;
    archive >> storedDefault;
    for (;;)
    {
        std::int32_t id = 0;
        archive >> id;
        if (id < 0)
        {
            break;
        }
        std::string name;
        archive >> name;
        for (Entry& entry : entries_)
        {
            if (entry.name == name)
            {
                entry.savedId = id;
            }
        }
    }
    defaultId_ = storedDefault != 0 ? TranslateId(storedDefault) : GetIdByName("OHLE");
}
