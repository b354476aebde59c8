/*
 * Loads the signal types from their files and answers questions that span types placed inside one
 * another. A type's Load maps its file and calls ReadSignalModel until the text ends, collecting
 * parts, option codes, script text and the lamp chain. Placed types are kept only as parts holding
 * a name, and are looked up in the global SignalTypeList whenever they are needed. The list
 * therefore has to be filled before component lamp scripts are merged or components resolved.
 * Walks through components carry a set of visited types, since types may place each other.
 */
#include "library/SignalList.h"

#include "common/MapFileView.h"
#include "common/TextureRegistry.h"
#include "library/IncludedScript.h"
#include "library/LibraryEntry.h"
#include "library/LibraryPaths.h"
#include "library/ModelText.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"

#include <array>
#include <fstream>
#include <string_view>

// Types look up their components here and not in whichever list holds them, so a type loaded by
// itself still resolves against this list.
cSignalList SignalTypeList;

namespace
{

constexpr float ImperialScale = 0.03048f;

// The bytes up to NUL, a line end or the end of the text.
std::string LineText(const char*& cursor, const char* end)
{
    const char* start = cursor;
    while (!AtTextEnd(cursor, end) && !IsLineEnd(*cursor))
        ++cursor;
    return std::string(start, cursor);
}

// Codes are two characters each and are appended without a separator: "set semaphore" followed by
// "set junction2" gives "SMJ2".
struct KindWord
{
    std::string_view word;
    std::string_view code;
};

// A word that begins with another comes before it.
constexpr std::array<KindWord, 13> KindWords = {{
    {"semaphore", "SM"},
    {"controlled", "CN"},
    {"distant", "DS"},
    {"traffic", "TF"},
    {"junction2", "J2"},
    {"junction", "JC"},
    {"shunt", "SH"},
    {"repeater", "RP"},
    {"stop", "ST"},
    {"four", "FR"},
    {"aws", "AW"},
    {"approachshunt", "AS"},
    {"approach", "AP"},
}};

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// cLibraryEntry, and the unique_ptr that holds one needs the full type to destroy it.
cSignalType::cSignalType() = default;
cSignalType::~cSignalType() = default;

// Returns a type even when the file can't be read; Load reports that by a message, not by its
// result.
std::unique_ptr<cSignalType> cSignalType::FromFile(const std::filesystem::path& file)
{
    auto type = std::make_unique<cSignalType>();
    type->Load(file);
    return type;
}

void cSignalType::Load(const std::filesystem::path& file)
{
    // Set before any reading, as the lamp folder and the included scripts are both found from it.
    path_ = StoredPathText(file);
    platform::MappedFile mapping;
    std::size_t size = 0;
    const char* text = MapFileView(file.string(), mapping, size, true);
    if (text == nullptr)
    {
        platform::ShowMessage("Can't find file " + path_ + ".");
        return;
    }
    const char* cursor = text;
    const char* end = text + size;
    // ReadSignalModel returns after each lamp section, so a file with several models takes several
    // calls. Each call starts again at the imperial scale, whatever units the model before it
    // used.
    while (!AtTextEnd(cursor, end))
        ReadSignalModel(cursor, end);
    // Names and script text were copied into strings while reading, so they outlive the mapping.
    UnmapFileView(mapping, size);
}

// Tries the keywords at every byte, not just at the start of a word or line. A branch must
// therefore move past any free text that could contain a keyword. Branches that don't return leave
// the cursor on the last byte they used or on the byte after their text, and the step at the foot
// of the loop goes on from there.
void cSignalType::ReadSignalModel(const char*& cursor, const char* end)
{
    float unitScale = ImperialScale;
    for (;;)
    {
        SkipBlanks(cursor, end);
        if (AtTextEnd(cursor, end))
            return;

        if (MatchesKeyword(cursor, end, "fill"))
        {
            // Vireon draws the body from the compiled cache of the file; the
            // model editor's previews draw it from the parts.
            if (LibraryModelDialect() == ModelDialect::Modelsmithy)
                ReadBodyPart(cursor, end, unitScale, false);
        }
        else if (MatchesKeyword(cursor, end, "component"))
        {
            component_ = true;
        }
        else if (MatchesKeyword(cursor, end, "credit"))
        {
            MoveOn(cursor, end, 6);
            SkipBlanks(cursor, end);
            const char* start = cursor;
            // Any control character ends the credit, a tab as well as a line end.
            while (cursor < end && static_cast<unsigned char>(*cursor) >= 32)
                ++cursor;
            credit_.assign(start, cursor);
        }
        else if (MatchesKeyword(cursor, end, "<script>"))
        {
            MoveOn(cursor, end, 8);
            ReadScript(cursor, end);
        }
        else if (MatchesKeyword(cursor, end, "includescript"))
        {
            // Tested ahead of "include", which this word begins with; the other way round, a
            // script line would be read as a placed component.
            MoveOn(cursor, end, 13);
            while (!AtTextEnd(cursor, end) && *cursor != '"' && *cursor != '\n')
                ++cursor;
            if (cursor < end && *cursor == '"')
                ++cursor;
            const char* start = cursor;
            while (!AtTextEnd(cursor, end) && *cursor != '"' && *cursor != '\n')
                ++cursor;
            IncludeScript(std::string(start, cursor));
        }
        else if (MatchesKeyword(cursor, end, "skin"))
        {
            // False means the text ended inside the name, so nothing is left to read.
            if (!ReadSkin(cursor, end))
                return;
        }
        else if (MatchesKeyword(cursor, end, "lamp") || MatchesKeyword(cursor, end, "arm"))
        {
            const bool arm = MatchesKeyword(cursor, end, "arm");
            MoveOn(cursor, end, arm ? 3 : 5);
            lamps_ = std::make_unique<cSignalLamp>(arm ? cSignalLamp::Arm : cSignalLamp::Lamp);
            // Every definition of the section finds its textures beside the
            // file, the first as much as those after it.
            lamps_->SetFolder(path_);
            // The scale goes in by value, so a unit word inside the section changes only the lamps
            // and arms after it. The script blocks of the section go straight into this type's
            // lamp script.
            lamps_->CompileSignalDefinition(cursor, end, unitScale, &lampScript_);
            return;
        }
        else if (MatchesKeyword(cursor, end, "include"))
        {
            ReadInclude(cursor, end, unitScale);
        }
        else if (MatchesKeyword(cursor, end, "set"))
        {
            MoveOn(cursor, end, 3);
            ReadKind(cursor, end, true);
        }
        else if (MatchesKeyword(cursor, end, "clear"))
        {
            MoveOn(cursor, end, 5);
            ReadKind(cursor, end, false);
        }
        else if (AtCommentMark(cursor, end))
        {
            SkipComment(cursor, end);
        }
        else if (MatchesKeyword(cursor, end, "name"))
        {
            MoveOn(cursor, end, 4);
            SkipBlanks(cursor, end);
            name_ = LineText(cursor, end);
        }
        else if (MatchesKeyword(cursor, end, "metric"))
        {
            // The cursor stays on the word, whose remaining letters match no keyword. A length of
            // 100 in the file becomes 1.0 from here on, against 3.048 under the imperial scale.
            unitScale = 0.01f;
        }
        else if (MatchesKeyword(cursor, end, "imperial"))
        {
            unitScale = ImperialScale;
        }
        else if (MatchesKeyword(cursor, end, "description"))
        {
            // The text is read only to be dropped: a description that mentions a lamp would
            // otherwise open a lamp section.
            LineText(cursor, end);
        }
        else if (MatchesKeyword(cursor, end, "strip"))
        {
            if (LibraryModelDialect() == ModelDialect::Modelsmithy)
                ReadBodyPart(cursor, end, unitScale, true);
        }
        if (cursor >= end)
            return;
        // Moves off the last byte of whatever was read, or over one byte that began no keyword.
        ++cursor;
    }
}

// Stores each line without its leading blanks and leaves out blank lines, so "  x = 1;", an empty
// line and "</script>" give just "x = 1;" and a newline. A line is taken whole once it starts, so
// the closing tag is recognised only as the first thing on a line.
void cSignalType::ReadScript(const char*& cursor, const char* end)
{
    while (cursor < end)
    {
        if (MatchesKeyword(cursor, end, "</script>"))
        {
            // One short of the tag's nine characters: the cursor stays on the ">" and the caller's
            // step takes it past.
            MoveOn(cursor, end, 8);
            return;
        }
        if (static_cast<unsigned char>(*cursor) > 32)
        {
            const char* start = cursor;
            while (cursor < end && !IsLineEnd(*cursor))
                ++cursor;
            scriptText_.append(start, cursor);
            scriptText_ += '\n';
            if (cursor >= end)
                return;
        }
        ++cursor;
    }
}

// The text joins that of the "<script>" blocks in the order the file names them. A missing script
// is reported and reading goes on without it.
void cSignalType::IncludeScript(const std::string& name)
{
    const std::optional<std::string> text = ReadIncludedScript(path_, name);
    if (!text)
    {
        platform::ShowMessage("Can't find  included script " + name);
        return;
    }
    scriptText_ += *text;
}

// A placed type is stored as a part whose first three vertex values are its position and whose
// name says which type it is. At the imperial scale "include 100 0 50 Post" gives (3.048, 0,
// 1.524) and "Post".
void cSignalType::ReadInclude(const char*& cursor, const char* end, float unitScale)
{
    std::unique_ptr<cModelPart> part = cModelPart::Create(0.0f);
    part->kind = cModelPart::Component;
    SkipToken(cursor, end, false);
    for (std::size_t axis = 0; axis < 3; ++axis)
    {
        part->vertices[axis] = static_cast<float>(ReadWholeNumber(cursor, end)) * unitScale;
        SkipToken(cursor, end, false);
    }
    // Trimmed because FindByName compares whole names, and a stray blank would keep the component
    // from being found. A leading "!" stays in the name for later steps to judge.
    part->name = TrimmedText(ReadRestOfLine(cursor, end, "#["));
    parts_.PushFront(std::move(part));
}

// "set" and "clear" fill two separate strings, so clearing a kind doesn't remove it from those
// set. The cab option is a plain flag instead, and the last word on it wins. Unknown words are
// ignored.
void cSignalType::ReadKind(const char*& cursor, const char* end, bool set)
{
    SkipBlanks(cursor, end);
    if (MatchesKeyword(cursor, end, "cab"))
    {
        cab_ = set;
        return;
    }
    for (const KindWord& kind : KindWords)
    {
        if (MatchesKeyword(cursor, end, kind.word))
        {
            (set ? setKinds_ : clearKinds_) += kind.code;
            return;
        }
    }
}

bool cSignalType::ReadSkin(const char*& cursor, const char* end)
{
    MoveOn(cursor, end, 4);
    SkipToken(cursor, end, false);
    // A skin without a quoted name takes the type's own name, as far as it has been read; the
    // "name" line must therefore come first for this to work.
    std::string name = name_;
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
        if (cursor >= end)
            return true;
    }
    skinTexture_ = -static_cast<int>(TheTextureRegistry().Register(name, std::string()));
    return true;
}

// Holds the scripts of placed types only once MergeComponentLampScripts has run.
std::string cSignalType::GetLampProgramText() const
{
    if (lampScript_.empty())
        return {};
    return "OnSetLamps()\n{\n" + lampScript_ + "\n}";
}

// Appends, so it must run just once after each load; a second run would add every component's
// script again. The text was translated when the component was read and keeps the ids of the
// component's own definitions.
void cSignalType::MergeComponentLampScripts()
{
    for (const cModelPart* part = parts_.First(); part != nullptr; part = part->next)
    {
        if (part->kind != cModelPart::Component)
            continue;
        // The name as written: a component placed with "!" keeps its own
        // lamps out of this type's script.
        if (const cSignalType* component = SignalTypeList.FindByName(part->name))
            lampScript_ += component->lampScript_;
    }
}

int cSignalType::ResolveComponents() const
{
    std::set<const cSignalType*> visited;
    return ResolveComponents(visited);
}

int cSignalType::ResolveComponents(std::set<const cSignalType*>& visited) const
{
    // Types that place each other would otherwise be asked for ever.
    if (!visited.insert(this).second)
        return 0;
    // The type's own arms come before those of its components. Lamps, and arms whose states all
    // have angle 0, answer 0 and are passed over.
    for (const cSignalLamp* lamp = lamps_.get(); lamp != nullptr; lamp = lamp->GetNext())
    {
        if (const int direction = lamp->GetArmDirection())
            return direction;
    }
    for (const cModelPart* part = parts_.First(); part != nullptr; part = part->next)
    {
        if (part->kind != cModelPart::Component)
            continue;
        std::string name = part->name;
        // Here the "!" is dropped, unlike in the lamp script merge: a component that keeps its
        // lamps to itself still counts for the turning sense.
        if (!name.empty() && name.front() == '!')
            name.erase(0, 1);
        if (const cSignalType* component = SignalTypeList.FindByName(name))
        {
            if (const int direction = component->ResolveComponents(visited))
                return direction;
        }
    }
    return 0;
}

// Reads the file from disk again, because the type keeps the text of its included scripts but not
// their names. If the file can't be opened, the loop doesn't run and the list stays as it was.
void cSignalType::ListIncludedScripts(std::string& list) const
{
    const std::filesystem::path file = DiskPathOf(path_);
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
    {
        // Lowering the whole line finds the keyword in any case, but the script name taken from it
        // is in lower case too.
        line = platform::ToLower(line);
        if (line.find("includescript") == std::string::npos)
            continue;
        const std::size_t open = line.find('"');
        if (open == std::string::npos)
            continue;
        std::string name = line.substr(open + 1);
        // Without a closing quote, find gives npos and the rest of the line is taken as the name.
        name = TrimmedText(name.substr(0, name.find('"')));
        if (const auto found = FindPackagedScript(path_, name))
        {
            const std::string stored = StoredPathText(*found);
            if (list.find(stored) == std::string::npos)
                list += "\r\n" + stored;
        }
    }
}

// The visited set is new for each call while the list is the caller's, so files listed by earlier
// calls are still recognised.
void cSignalType::ListComponentTypes(std::string& list, std::string& textureList) const
{
    std::set<const cSignalType*> visited;
    ListComponentTypes(list, textureList, visited);
}

void cSignalType::ListComponentTypes(std::string& list, std::string& textureList,
                                     std::set<const cSignalType*>& visited) const
{
    // Types that place each other are listed once each, not for ever.
    if (!visited.insert(this).second)
        return;
    for (const cModelPart* part = parts_.First(); part != nullptr; part = part->next)
    {
        if (part->kind != cModelPart::Component)
            continue;
        std::string name = part->name;
        if (!name.empty() && name.front() == '!')
            name.erase(0, 1);
        const cSignalType* component = SignalTypeList.FindByName(name);
        if (component == nullptr)
            continue;
        // Each file once: a type placed twice, or a file already in the list
        // under a name written in other letters, is not listed again.
        const std::string line = "\r\n" + component->path_;
        if (list.find(line) != std::string::npos)
            continue;
        // Added before going deeper, so that types placed further down already find this file in
        // the list.
        list += line;
        component->ListTextureFiles(textureList);
        component->ListComponentTypes(list, textureList, visited);
    }
}

void cSignalType::ListTextureFiles(std::string& textureList) const
{
    const auto listTexture = [&](int id)
    {
        const std::string name = TheTextureRegistry().GetName(static_cast<std::uint16_t>(id));
        if (!name.empty())
            cLibraryEntry::ListTextureFile(textureList, name, path_);
    };
    if (skinTexture_ != 0)
        listTexture(-skinTexture_);
    for (const cModelPart* part = parts_.First(); part != nullptr; part = part->next)
    {
        if (part->texture != TextureRegistry::NoTexture)
            listTexture(part->texture);
    }
}

void cSignalList::Load()
{
    // Raised before the types are destroyed, so anyone who kept the old number can tell that
    // addresses from before are stale.
    ++generation_;
    Clear();
    ScanRoots(platform::ProgramFolder(), "signals", "*.sig", &cSignalType::FromFile);
    // A second pass, because a type may place one whose file is scanned after its own; every name
    // has to be in the list before scripts are merged.
    for (cSignalType* type = GetFirst(); type != nullptr; type = type->GetListNext())
        type->MergeComponentLampScripts();
}

// A linear search, run once for each placed component in the walks above. Null is an ordinary
// answer for a component whose type isn't in the library, and the callers here skip it.
cSignalType* cSignalList::FindByName(const std::string& name) const
{
    for (cSignalType* type = GetFirst(); type != nullptr; type = type->GetListNext())
    {
        if (platform::EqualsNoCase(type->GetName(), name))
            return type;
    }
    return nullptr;
}
