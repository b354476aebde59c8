/*
 * Keeps the overhead line types and carries references to them across saved layouts. Load fills
 * the list from model files, each read through cOHLEType::FromFile. List ids belong to one run, so
 * Serialize stores them with their names and, when reading, marks each type of the same name with
 * the id the layout used. TranslateId maps later ids through those marks, so the table must be
 * read first.
 */
#include "library/OHLEList.h"

#include "common/MapFileView.h"
#include "library/LibraryIndex.h"
#include "library/LibraryPaths.h"
#include "library/ModelParser.h"
#include "library/ModelText.h"
#include "platform/core/Archive.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"

cOHLEList OhleTypeList;

namespace
{

constexpr std::uint8_t SupportWireKey = 170;
constexpr std::uint8_t ThreePhaseKey = 171;

} // namespace

cOHLEType::cOHLEType()
{
    SetParam(SupportWireKey, 1.0f);
    SetParam(ThreePhaseKey, 0.0f);
}

std::unique_ptr<cOHLEType> cOHLEType::FromFile(const std::filesystem::path& file)
{
    auto type = std::make_unique<cOHLEType>();
    type->LoadModel(file);
    return type;
}

void cOHLEType::LoadModel(const std::filesystem::path& file)
{
    platform::MappedFile mapping;
    std::size_t size = 0;
    const char* text = MapOwnFile(file, mapping, size);
    if (text == nullptr)
        return;
    cModelReader reader;
    reader.SetServices(&LibraryReaderServices());
    const char* cursor = text;
    const char* end = text + size;
    while (!AtTextEnd(cursor, end))
    {
        SetLoaded(true);
        const char* before = cursor;
        reader.ParseModel(*this, cursor, end, false);
        if (MatchesKeyword(cursor, end, "[end]"))
            break;
        // A pass that consumed nothing steps one byte on, or the loop would never end.
        if (cursor == before)
            ++cursor;
    }
    UnmapFileView(mapping, size);
}

cOHLEType* cOHLEType::FindWireComponent(bool& flipped) const
{
    for (const cModelPart* part = GetFirstPart(); part != nullptr; part = part->next)
    {
        if (part->kind != cModelPart::Component || part->cwMarks == 0)
            continue;
        // A copy, so that the mark can be cut off before the lookup: "!Wire" sets `flipped` and
        // searches for "Wire".
        std::string name = part->name;
        flipped = !name.empty() && name.front() == '!';
        if (flipped)
            name.erase(0, 1);
        if (cOHLEType* type = OhleTypeList.FindByName(name))
            return type;
    }
    // An earlier "!" name that matched no type may have left this true.
    flipped = false;
    return nullptr;
}

void cOHLEList::Load()
{
    Clear();
    AddType(NoneName);
    ScanRoots(platform::ProgramFolder(), "OHLE", "*.stc", &cOHLEType::FromFile);
    // Comes after the scan, as the default is looked up by name among the types just added.
    ForgetLayoutTable();
}

void cOHLEList::ForgetLayoutTable()
{
    ResetSavedIds();
    SetDefaultId(GetIdByName("OHLE"));
}

cOHLEType* cOHLEList::FindByName(const std::string& name) const
{
    if (name == NoneName)
        return nullptr;
    return FindType(name);
}

std::int32_t cOHLEList::TranslateId(std::int32_t id) const
{
    if (id <= 0)
        return id;
    for (cOHLEType* type = GetFirst(); type != nullptr; type = type->GetListNext())
    {
        // If a layout stored a type as 5 and this run lists it as 3, TranslateId(5) returns 3.
        // Unmarked types hold 0 and cannot match, since `id` is positive here.
        if (!type->IsFolder() && type->GetSavedId() == id)
            return type->GetListId();
    }
    return 0;
}

void cOHLEList::ResetSavedIds()
{
    for (cOHLEType* type = GetFirst(); type != nullptr; type = type->GetListNext())
        type->SetSavedId(0);
}

void cOHLEList::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        archive << GetDefaultId();
        for (cOHLEType* type = GetFirst(); type != nullptr; type = type->GetListNext())
        {
            if (!type->IsFolder())
                archive << type->GetListId() << type->GetName();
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
        // Every type of that name gets the mark, and TranslateId later takes the first one that is
        // no folder. A name without a match is dropped.
        for (cOHLEType* type = GetFirst(); type != nullptr; type = type->GetListNext())
        {
            if (type->GetName() == name)
                type->SetSavedId(id);
        }
    }
    // The marks are complete only after the loop, so the stored default cannot be translated
    // sooner.
    SetDefaultId(storedDefault != 0 ? TranslateId(storedDefault) : GetIdByName("OHLE"));
}
