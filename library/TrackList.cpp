#include "library/TrackList.h"

#include "platform/core/Archive.h"
#include "platform/core/Strings.h"

cTrackList TrackTypeList;

namespace
{

std::string WithoutTrack3DMark(std::string name)
{
    for (std::size_t found = name.find(".3D"); found != std::string::npos; found = name.find(".3D", found))
    {
        name.erase(found, 3);
    }
    return name;
}

std::string SavedIdMark(std::int32_t id)
{
    return ";" + std::to_string(id) + ";";
}

} // namespace

std::int32_t cTrackList::AddType(const std::string& name)
{
    entries_.push_back({name, nextId_, {}, false});
    return nextId_++;
}

void cTrackList::AddFolder(const std::string& name)
{
    entries_.push_back({name, 0, {}, true});
}

void cTrackList::Clear()
{
    entries_.clear();
    defaultId_ = 0;
    nextId_ = 1;
}

std::int32_t cTrackList::GetIdByName(const std::string& name) const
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

std::string cTrackList::GetNameById(std::int32_t id) const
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

std::int32_t cTrackList::TranslateId(std::int32_t id) const
{
    if (id <= 0)
    {
        return id;
    }
    const std::string mark = SavedIdMark(id);
    for (const Entry& entry : entries_)
    {
        if (entry.savedIds.find(mark) != std::string::npos)
        {
            return entry.id;
        }
    }
    return 0;
}

void cTrackList::ResetSavedIds()
{
    for (Entry& entry : entries_)
    {
        entry.savedIds.clear();
    }
}

void cTrackList::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        archive << defaultId_;
        for (const Entry& entry : entries_)
        {
            if (!entry.folder)
            {
                archive << entry.id << WithoutTrack3DMark(entry.name);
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
            if (platform::EqualsNoCase(entry.name, name))
            {
                entry.savedIds += SavedIdMark(id);
                break;
            }
        }
    }
    defaultId_ = storedDefault != 0 ? TranslateId(storedDefault) : GetIdByName("Concrete");
}
