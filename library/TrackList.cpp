/*
 * Reads track types from the "*.stt" files of the Track folder and matches the track numbers
 * stored in a layout with the types now in the list. A file is parsed into dimensions, polygons
 * and names of other models; the wing rail, sleeper and 3D track names are looked up on first use
 * and the pointers kept. Numbers in the list may differ from those in a saved layout, so reading a
 * layout's table marks types with the numbers they had there, and TranslateId searches these
 * marks. The list must therefore be loaded before a layout's table is read.
 */
#include "library/TrackList.h"

#include "common/MapFileView.h"
#include "common/TextureRegistry.h"
#include "library/LibraryIndex.h"
#include "library/LibraryPaths.h"
#include "library/ModelText.h"
#include "library/PolygonFill.h"
#include "platform/core/Archive.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"

cTrackList TrackTypeList;

namespace
{

// Lets a type with the mark ".3D" in its name and one without it count as the same when a layout
// is read.
std::string WithoutTrack3DMark(std::string name)
{
    platform::ReplaceAll(name, ".3D", "");
    return name;
}

// The semicolons on both sides keep numbers apart: a search for ";1;" does not hit ";12;". Two
// marks in a row look like ";12;;7;".
std::string SavedIdMark(std::int32_t id)
{
    return ";" + std::to_string(id) + ";";
}

// The scale in force until the file says "metric". "length 100" gives 3.048 with it and 1 after
// "metric".
constexpr float TrackImperialScale = 0.03048f;
constexpr std::uint8_t CableKey = 7;
constexpr std::uint8_t SwitchGapKey = 130;
constexpr std::uint8_t SwitchLengthKey = 131;

// Over the keyword and the blanks after it.
void SkipKeyword(const char*& cursor, const char* end, std::size_t length)
{
    MoveOn(cursor, end, length);
    SkipBlanks(cursor, end);
}

// A model or type name: the bytes up to a control byte or "#" (the first
// one is always taken), without blanks at either side.
std::string NameText(const char*& cursor, const char* end)
{
    // Blanks inside the name are kept. The cursor stops on the control byte or the "#", so a
    // comment behind the name is still there for the caller.
    const char* start = cursor;
    if (cursor < end)
        ++cursor;
    while (cursor < end && static_cast<unsigned char>(*cursor) >= 32 && *cursor != '#')
        ++cursor;
    return TrimmedText(std::string_view(start, static_cast<std::size_t>(cursor - start)));
}

cLibraryEntry* ResolveModel(cLibraryEntry*& resolved, const std::string& name,
                            const cTrackType::SceneryModelFinder& find)
{
    // A model that was found is kept for later calls. A failed search leaves the pointer null and
    // is tried again next time; an empty name is not searched for.
    if (resolved == nullptr && !name.empty())
        resolved = find(name);
    return resolved;
}

// The bytes up to the first control byte.
std::string PrintableRun(const char*& cursor, const char* end)
{
    // Unlike NameText this keeps "#" and outer blanks, but a tab ends it too, being a control
    // byte.
    const char* start = cursor;
    while (cursor < end && static_cast<unsigned char>(*cursor) >= 32)
        ++cursor;
    return std::string(start, cursor);
}

} // namespace

cTrackType::cTrackType()
{
    // Stays in force if the file gives no length.
    SetLength(1.0f);
}

// Gives back an object even if the file could not be opened; that one has not been marked as
// loaded.
std::unique_ptr<cTrackType> cTrackType::FromFile(const std::filesystem::path& file)
{
    auto type = std::make_unique<cTrackType>();
    type->LoadTrackType(file);
    return type;
}

void cTrackType::LoadTrackType(const std::filesystem::path& file)
{
    platform::MappedFile mapping;
    std::size_t size = 0;
    const char* text = MapOwnFile(file, mapping, size);
    if (text == nullptr)
        return;
    const char* cursor = text;
    const char* end = text + size;
    // An empty file does not enter the loop, so the type is not marked as loaded.
    while (!AtTextEnd(cursor, end))
    {
        ReadTrackType(cursor, end);
        SetLoaded(true);
    }
    // The cursor points into the mapping, so this has to wait until parsing is over. Names and
    // texts have been copied into strings by then.
    UnmapFileView(mapping, size);
}

// Tries the keywords at the cursor, handles the one that fits and moves on by a byte, so words are
// also found inside unknown text. The unit scale and the track2 switch apply from the place where
// they stand: a "metric" below a polygon does not change that polygon.
void cTrackType::ReadTrackType(const char*& cursor, const char* end)
{
    float unitScale = TrackImperialScale;
    bool track2 = false;
    const auto readPolygon = [&]
    {
        FillSettings settings;
        settings.unitScale = unitScale;
        settings.track2 = track2;
        std::unique_ptr<cModelPart> part = ReadFill(cursor, end, settings, this);
        // The second coordinate is turned round: 0.25 becomes 0.75.
        if (part->textureCoordinates)
            (*part->textureCoordinates)[1] = 1.0f - (*part->textureCoordinates)[1];
        AddPart(std::move(part));
    };
    const auto readName = [&](std::size_t keywordLength, std::string& name)
    {
        MoveOn(cursor, end, keywordLength);
        SkipToken(cursor, end, false);
        name = NameText(cursor, end);
    };
    while (true)
    {
        SkipBlanks(cursor, end);
        if (AtTextEnd(cursor, end))
            return;
        if (AtCommentMark(cursor, end))
            SkipComment(cursor, end);

        if (MatchesKeyword(cursor, end, "fill") || MatchesKeyword(cursor, end, "rail") ||
            MatchesKeyword(cursor, end, "conductor") || MatchesKeyword(cursor, end, "sleeper"))
            readPolygon();
        else if (MatchesKeyword(cursor, end, "length"))
        {
            SkipKeyword(cursor, end, 6);
            SetLength(static_cast<float>(ReadWholeNumber(cursor, end)) * unitScale);
        }
        else if (MatchesKeyword(cursor, end, "gauge"))
        {
            SkipKeyword(cursor, end, 5);
            SetGauge(static_cast<float>(ReadWholeNumber(cursor, end)) * unitScale);
        }
        else if (MatchesKeyword(cursor, end, "skin"))
        {
            // False means that the text ended inside the quoted name, so there is nothing left to
            // read.
            if (!ReadSkin(cursor, end))
                return;
        }
        else if (MatchesKeyword(cursor, end, "track2"))
        {
            MoveOn(cursor, end, 6);
            track2 = true;
        }
        else if (MatchesKeyword(cursor, end, "track3d"))
        {
            MoveOn(cursor, end, 7);
            is3D_ = true;
        }
        else if (MatchesKeyword(cursor, end, "SwitchBar"))
            readName(9, switchBarName_);
        else if (MatchesKeyword(cursor, end, "SwitchToe"))
            readName(9, switchToeName_);
        else if (MatchesKeyword(cursor, end, "SwitchWingL"))
            readName(11, leftWingRailName_);
        else if (MatchesKeyword(cursor, end, "SwitchWingR"))
            readName(11, rightWingRailName_);
        else if (MatchesKeyword(cursor, end, "switchlength") || MatchesKeyword(cursor, end, "switchgap"))
        {
            // The two words differ in length, 12 and 9 bytes, and in the key they fill; the rest
            // is shared.
            const bool length = MatchesKeyword(cursor, end, "switchlength");
            MoveOn(cursor, end, length ? 12 : 9);
            SkipToken(cursor, end, false);
            SetParam(length ? SwitchLengthKey : SwitchGapKey,
                     static_cast<float>(ReadDecimal(cursor, end)) * unitScale);
        }
        else if (MatchesKeyword(cursor, end, "credit"))
        {
            SkipKeyword(cursor, end, 6);
            SetCredit(PrintableRun(cursor, end));
        }
        else if (MatchesKeyword(cursor, end, "rack"))
        {
            MoveOn(cursor, end, 4);
            SkipToken(cursor, end, false);
            rackOrCable = 1;
        }
        else if (MatchesKeyword(cursor, end, "cable"))
        {
            MoveOn(cursor, end, 5);
            SkipToken(cursor, end, false);
            // Rack and cable set the same field. The extra parameter is what IsCable goes by to
            // tell them apart.
            rackOrCable = 1;
            SetParam(CableKey, 1.0f);
        }
        else if (MatchesKeyword(cursor, end, "include"))
            ReadInclude(cursor, end, unitScale);
        else if (MatchesKeyword(cursor, end, "name"))
        {
            SkipKeyword(cursor, end, 4);
            const char* start = cursor;
            while (!AtTextEnd(cursor, end) && !IsLineEnd(*cursor))
                ++cursor;
            SetName(std::string(start, cursor));
        }
        else if (MatchesKeyword(cursor, end, "metric"))
            unitScale = 0.01f;
        else if (MatchesKeyword(cursor, end, "imperial"))
            unitScale = TrackImperialScale;
        else if (MatchesKeyword(cursor, end, "description"))
        {
            SkipKeyword(cursor, end, 11);
            SetDescription(PrintableRun(cursor, end));
        }
        else if (MatchesKeyword(cursor, end, "<track>"))
            ReadTrackSection(cursor, end, unitScale);

        if (cursor < end && AtCommentMark(cursor, end))
            SkipComment(cursor, end);
        // A keyword's value may have reached the end of the text, and one step more would leave
        // it.
        if (cursor >= end)
            return;
        ++cursor;
    }
}

void cTrackType::ReadTrackSection(const char*& cursor, const char* end, float unitScale)
{
    // The words are found anywhere in the section, inside longer ones too.
    while (cursor < end)
    {
        // The cursor stays on the tag, and ReadTrackType steps over it byte by byte.
        if (MatchesKeyword(cursor, end, "</track>"))
            return;
        // Inside the section this word names a model; outside it the same word starts a polygon.
        if (MatchesKeyword(cursor, end, "sleeper"))
        {
            MoveOn(cursor, end, 7);
            SkipToken(cursor, end, false);
            sleeperModelName_ = NameText(cursor, end);
        }
        if (MatchesKeyword(cursor, end, "spacing"))
        {
            MoveOn(cursor, end, 7);
            SkipToken(cursor, end, false);
            // Uses the scale in force when the section began, as "metric" and "imperial" are not
            // looked for in here.
            sleeperSpacing_ = static_cast<float>(ReadDecimal(cursor, end)) * unitScale;
        }
        if (MatchesKeyword(cursor, end, "3d"))
        {
            MoveOn(cursor, end, 2);
            SkipToken(cursor, end, false);
            trackType3DName_ = NameText(cursor, end);
        }
        if (cursor < end)
            ++cursor;
    }
}

bool cTrackType::ReadSkin(const char*& cursor, const char* end)
{
    MoveOn(cursor, end, 4);
    SkipToken(cursor, end, false);
    // Without a quoted name the type's own name is used, so "name" has to come before such a
    // "skin" line.
    std::string name = GetName();
    if (cursor < end && *cursor == '"')
    {
        ++cursor;
        const char* start = cursor;
        while (cursor < end && *cursor != 0 && !IsLineEnd(*cursor) && *cursor != '"')
            ++cursor;
        if (cursor >= end)
            return false;
        name.assign(start, cursor);
        if (*cursor == '"')
            ++cursor;
    }
    // The registry's number is stored with a minus sign: 5 becomes -5.
    skinTexture = -static_cast<int>(TheTextureRegistry().Register(name, std::string()));
    return true;
}

// Places another model along the track: "include 0 10 20 Lamp" at a scale of 0.01 gives the
// position 0, 0.1, 0.2 and the name "Lamp".
void cTrackType::ReadInclude(const char*& cursor, const char* end, float unitScale)
{
    MoveOn(cursor, end, 7);
    std::unique_ptr<cModelPart> part = cModelPart::Create(0.0f);
    part->kind = cModelPart::Component;
    for (std::size_t axis = 0; axis < 3; ++axis)
    {
        SkipToken(cursor, end, false);
        part->vertices[axis] = static_cast<float>(ReadWholeNumber(cursor, end)) * unitScale;
    }
    SkipToken(cursor, end, false);
    part->name = TrimmedText(ReadRestOfLine(cursor, end, "#["));
    AddPart(std::move(part));
}

void cTrackType::AddPart(std::unique_ptr<cModelPart> part)
{
    // A part with a negative angle is dropped here and freed with the pointer.
    if (part->angle < 0.0f)
        return;
    AddControlPart(std::move(part));
}

cLibraryEntry* cTrackType::GetLeftWingRailModel(const SceneryModelFinder& find)
{
    return ResolveModel(leftWingRailModel_, leftWingRailName_, find);
}

cLibraryEntry* cTrackType::GetRightWingRailModel(const SceneryModelFinder& find)
{
    return ResolveModel(rightWingRailModel_, rightWingRailName_, find);
}

cLibraryEntry* cTrackType::GetSleeperModel(const SceneryModelFinder& find)
{
    return ResolveModel(sleeperModel_, sleeperModelName_, find);
}

// The pointers do not own the models and must not outlive them. The names stay, so the next
// request searches again.
void cTrackType::ForgetSceneryModels()
{
    leftWingRailModel_ = nullptr;
    rightWingRailModel_ = nullptr;
    sleeperModel_ = nullptr;
}

cTrackType* cTrackType::Get3DTrackType()
{
    // The result is never null: a type without a 3D name, or with one that is not in the list,
    // stands for itself.
    if (trackType3D_ == nullptr && !trackType3DName_.empty())
        trackType3D_ = TrackTypeList.FindByName(trackType3DName_);
    return trackType3D_ != nullptr ? trackType3D_ : this;
}

void cTrackType::ListUsedModels(std::string& list, std::string& textureList)
{
    for (const std::string* name : {&switchBarName_, &switchToeName_, &leftWingRailName_, &rightWingRailName_})
    {
        if (name->empty())
            continue;
        cLibraryEntry* model = SceneryIndex.FindModel(*name);
        if (model == nullptr)
            continue;
        const std::string line = model->GetName() + '\t' + model->GetPath();
        // A model already listed is passed over together with the models it uses. Its line is
        // added before its own models are visited, so they find it in the list.
        if (list.find(line) != std::string::npos)
            continue;
        if (!list.empty())
            list += '\n';
        list += line;
        model->ListTextures(textureList);
        model->ListUsedModels(list, textureList);
    }
    // The models the type places along the track ("include").
    ListModelsOfParts(list, textureList);
}

void cTrackType::AddSavedId(std::int32_t id)
{
    savedIds_ += SavedIdMark(id);
}

void cTrackList::Load()
{
    Clear();
    ScanRoots(platform::ProgramFolder(), "Track", "*.stt", &cTrackType::FromFile);
    // Looks up the default type by name, which needs the list to be filled first.
    ForgetLayoutTable();
}

void cTrackList::ForgetLayoutTable()
{
    ResetSavedIds();
    SetDefaultId(GetIdByName("Concrete"));
}

std::int32_t cTrackList::TranslateId(std::int32_t id) const
{
    // Zero and negative numbers pass unchanged. A positive one is searched for among the marks: if
    // the layout knew a type as 12 and it now has number 3, 12 gives 3. A number without a mark
    // gives 0.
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

void cTrackList::ForgetSceneryModels()
{
    for (cTrackType* type = GetFirst(); type != nullptr; type = type->GetListNext())
        type->ForgetSceneryModels();
}

// The table holds the default number, then pairs of number and name, then -1. Both branches must
// keep this order.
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
        // The end mark has no name behind it; the reader stops at the first negative number.
        archive << std::int32_t{-1};
        return;
    }

    // Marks of a layout read before would otherwise still match and lead to the wrong types.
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
        const std::string storedName = WithoutTrack3DMark(name);
        for (cTrackType* type = GetFirst(); type != nullptr; type = type->GetListNext())
        {
            // Upper and lower case and the ".3D" mark do not count. The first type that fits gets
            // the number; if none does, the number stays unknown and translates to 0.
            if (platform::EqualsNoCase(WithoutTrack3DMark(type->GetName()), storedName))
            {
                type->AddSavedId(id);
                break;
            }
        }
    }
    // Can be translated only now, as the marks come from the table just read. A stored 0 means no
    // default, and "Concrete" is taken.
    SetDefaultId(storedDefault != 0 ? TranslateId(storedDefault) : GetIdByName("Concrete"));
}

bool cTrackType::IsCable() const
{
    return GetParam(CableKey, 0.0f) != 0.0f;
}

cTrackType* cTrackList::FindByGauge(float gauge) const
{
    // Takes the first type in list order whose gauge is exactly equal, so a value that differs by
    // rounding alone is not found.
    for (cTrackType* type = GetFirst(); type != nullptr; type = type->GetListNext())
        if (!type->IsFolder() && type->GetGauge() == gauge)
            return type;
    return nullptr;
}
