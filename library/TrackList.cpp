#include "library/TrackList.h"

#include "common/MapFileView.h"
#include "library/LibraryPaths.h"
#include "library/ModelText.h"
#include "platform/core/Archive.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"

cTrackList TrackTypeList;

namespace
{

std::string WithoutTrack3DMark(std::string name)
{
    for (std::size_t found = name.find(".3D"); found != std::string::npos; found = name.find(".3D", found))
        name.erase(found, 3);
    return name;
}

std::string SavedIdMark(std::int32_t id)
{
    return ";" + std::to_string(id) + ";";
}

bool AtComment(const char* cursor, const char* end)
{
    return *cursor == '#' || (*cursor == '/' && cursor + 1 < end && cursor[1] == '/');
}

// The bytes up to the first control byte.
std::string PrintableRun(const char*& cursor, const char* end)
{
    const char* start = cursor;
    while (cursor < end && static_cast<unsigned char>(*cursor) >= 32)
        ++cursor;
    return std::string(start, cursor);
}

} // namespace

cTrackType::cTrackType()
{
    SetLength(1.0f);
}

std::unique_ptr<cTrackType> cTrackType::FromFile(const std::filesystem::path& file)
{
    auto type = std::make_unique<cTrackType>();
    type->LoadTrackType(file);
    return type;
}

void cTrackType::LoadTrackType(const std::filesystem::path& file)
{
    SetPath(StoredPathText(file));
    platform::MappedFile mapping;
    std::size_t size = 0;
    const char* text = MapFileView(file.string(), mapping, size, true);
    if (text == nullptr)
    {
        platform::ShowMessage("Can't find file " + GetPath() + ".");
        return;
    }
    const char* cursor = text;
    const char* end = text + size;
    while (!AtTextEnd(cursor, end))
    {
        ReadTrackType(cursor, end);
        SetLoaded(true);
    }
    UnmapFileView(mapping, size);
}

void cTrackType::ReadTrackType(const char*& cursor, const char* end)
{
    // The header keywords that name and describe the type; the geometry
    // keywords are passed over like any other text.
    while (true)
    {
        SkipBlanks(cursor, end);
        if (AtTextEnd(cursor, end))
            return;
        if (AtComment(cursor, end))
            SkipComment(cursor, end);
        else if (MatchesKeyword(cursor, end, "name"))
        {
            cursor += 4;
            SkipBlanksOnLine(cursor, end);
            const char* start = cursor;
            while (!AtTextEnd(cursor, end) && !IsLineEnd(*cursor))
                ++cursor;
            SetName(std::string(start, cursor));
        }
        else if (MatchesKeyword(cursor, end, "description"))
        {
            cursor += 11;
            SkipBlanksOnLine(cursor, end);
            SetDescription(PrintableRun(cursor, end));
        }
        else if (MatchesKeyword(cursor, end, "credit"))
        {
            cursor += 6;
            SkipBlanksOnLine(cursor, end);
            SetCredit(PrintableRun(cursor, end));
        }
        if (AtTextEnd(cursor, end))
            return;
        ++cursor;
    }
}

void cTrackType::AddSavedId(std::int32_t id)
{
    savedIds_ += SavedIdMark(id);
}

void cTrackList::Load()
{
    Clear();
    ScanRoots(platform::ProgramFolder(), "Track", "*.stt", &cTrackType::FromFile);
    SetDefaultId(GetIdByName("Concrete"));
}

std::int32_t cTrackList::TranslateId(std::int32_t id) const
{
    if (id <= 0)
        return id;
    const std::string mark = SavedIdMark(id);
    for (cTrackType* type = GetFirst(); type != nullptr; type = type->GetListNext())
    {
        if (type->GetSavedIds().find(mark) != std::string::npos)
            return type->GetListId();
    }
    return 0;
}

void cTrackList::ResetSavedIds()
{
    for (cTrackType* type = GetFirst(); type != nullptr; type = type->GetListNext())
        type->ResetSavedIds();
}

void cTrackList::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        archive << GetDefaultId();
        for (cTrackType* type = GetFirst(); type != nullptr; type = type->GetListNext())
        {
            if (!type->IsFolder())
                archive << type->GetListId() << WithoutTrack3DMark(type->GetName());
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
            break;
        std::string name;
        archive >> name;
        for (cTrackType* type = GetFirst(); type != nullptr; type = type->GetListNext())
        {
            if (platform::EqualsNoCase(type->GetName(), name))
            {
                type->AddSavedId(id);
                break;
            }
        }
    }
    SetDefaultId(storedDefault != 0 ? TranslateId(storedDefault) : GetIdByName("Concrete"));
}
