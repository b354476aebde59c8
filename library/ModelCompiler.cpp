/*
 * Compiles one named model from a library text file into the bytes of a cache file. CompileToBytes
 * resets the state, parses the main definition and writes its mesh groups and placements, then
 * does the same for the queued sub-models. ParseModelDefinition finds a definition's text and
 * Dispatch hands its lines to handlers; an include leads back into ParseModelDefinition with a
 * fresh Definition. The handlers share skin_, floatMode_, modelLength_, colourMacros_ and groups_,
 * so a line affects what is read after it. An unreadable file sets failed_, which is tested only
 * after all parsing is done.
 */
#include "library/ModelCompiler.h"

#include "common/ProgramLog.h"
#include "library/CompilerFields.h"
#include "library/LibraryIndex.h"
#include "library/LibraryPaths.h"
#include "library/ModelText.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace
{

// Includes nest no deeper than this; real models use a handful of levels.
constexpr std::size_t MaxIncludeDepth = 32;

bool EndsWith(std::string_view text, std::string_view tail)
{
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the tail.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The line with its comment cut off: "#" not straight after a double quote,
// then "//", each only after the first character.
std::string WithoutComment(std::string line)
{
    // Searching from 1 keeps hash - 1 a valid index and leaves a line that begins with "#" whole.
    // In: skin "#12" # red, the first "#" follows a quote and stays, and the cut falls at the
    // second.
    for (std::size_t hash = line.find('#', 1); hash != std::string::npos; hash = line.find('#', hash + 1))
    {
        if (line[hash - 1] != '"')
        {
            line.erase(hash);
            break;
        }
    }
    // Quotes don't protect "//": it cuts the line wherever it stands after the first character.
    const std::size_t slashes = line.find("//", 1);
    if (slashes != std::string::npos)
        line.erase(slashes);
    return line;
}

// The part keywords share Placement, as ReadPlacement is handed the matched word too. Wheelbase
// marks a line that is recognised and then ignored.
enum class Keyword
{
    None,
    Millimetric,
    Metric,
    ImperialFloat,
    Imperial,
    Skin,
    DefaultSkin,
    Length,
    VertexBuffer,
    IndexedTriangleList,
    Fill,
    Include,
    Strip,
    Wheelbase,
    Placement,
};

} // namespace

bool CompileModel(const std::string& modelFilePath, const std::string& modelName,
                  const std::filesystem::path& cacheFile)
{
    cModelCompiler compiler;
    return compiler.CompileModel(modelFilePath, modelName, cacheFile);
}

bool cModelCompiler::CompileModel(const std::string& modelFilePath, const std::string& modelName,
                                  const std::filesystem::path& cacheFile)
{
    const std::optional<std::string> bytes = CompileToBytes(modelFilePath, modelName);
    std::string error;
    std::error_code folderError;
    // The error code isn't read; success is judged by the write below.
    std::filesystem::create_directories(cacheFile.parent_path(), folderError);
    if (bytes && platform::ReplaceFileContents(cacheFile, *bytes, &error))
        return true;
    // The message stays empty when the compilation itself failed, because the write is then never
    // tried.
    if (!error.empty())
        LogDiagnostic("Can't write the compiled model " + cacheFile.string() + ": " + error);
    // An old cache must not count as fresh after a failed compilation.
    std::error_code ignored;
    // With an error code remove doesn't throw, and a cache that never existed is no trouble.
    std::filesystem::remove(cacheFile, ignored);
    return false;
}

// Gives nothing only when a model file couldn't be read. A name that no library or file holds adds
// no content but still yields a cache.
std::optional<std::string> cModelCompiler::CompileToBytes(const std::string& modelFilePath,
                                                          const std::string& modelName)
{
    Reset(modelFilePath);
    ParseModelDefinition(modelName, {}, false, false);
    cModelCacheWriter writer;
    writer.WriteHeader();
    const auto writeSection = [&](bool subModel)
    {
        // The 4 is the size of the placement count written after the mesh groups.
        writer.Reserve(groups_.SectionSize() + 4 + placements_.size() * cPartPlacement::BlockSize);
        groups_.WriteSection(writer, subModel);
        // Groups and placements are emptied once written, so that the next section holds only its
        // own.
        groups_.Clear();
        writer.WriteInt32(static_cast<std::int32_t>(placements_.size()));
        for (const cPartPlacement& placement : placements_)
            writer.WritePlacement(placement);
        placements_.clear();
    };
    writeSection(false);
    // An index is used, with the size asked again on each turn, because growth can move the
    // vector's elements and would spoil an iterator.
    for (std::size_t next = 0; next < subModelQueue_.size(); ++next)
    {
        // Names are queued while the queue is walked, so keep a copy.
        const std::string name = subModelQueue_[next];
        subModelsDone_.push_back(name);
        writer.WriteSubModelStart(name);
        // Length and skin start afresh for each sub-model, while colour macros and the label
        // counter carry on from the models before it.
        modelLength_ = 0.0;
        skin_.clear();
        ParseModelDefinition(name, {}, false, true);
        writeSection(true);
    }
    writer.WriteEnd();
    // The line views point into these texts, so they can go only after the last definition has
    // been parsed.
    fileLines_.clear();
    if (failed_)
        return std::nullopt;
    return writer.TakeBytes();
}

// One compiler object can be used for several models, so whatever is left out here would leak from
// one compilation into the next. A new member that holds compilation state belongs in this list.
void cModelCompiler::Reset(const std::string& modelFilePath)
{
    subModelQueue_.clear();
    subModelsDone_.clear();
    skin_.clear();
    groups_.Clear();
    modelLength_ = 0.0;
    floatMode_ = false;
    placements_.clear();
    colourMacros_.clear();
    labelCounter_ = 0;
    failed_ = false;
    definitionStack_.clear();
    fileLines_.clear();
    // FindModelFile compares with lower-case endings and folder names, so the path is lowered once
    // here.
    modelFilePath_ = platform::ToLower(modelFilePath);
}

// The ending of the file being compiled picks the library for includes and sub-models too,
// whichever file names them. Any other ending gives an empty path.
std::string cModelCompiler::FindModelFile(const std::string& name) const
{
    std::string path;
    if (EndsWith(modelFilePath_, ".stk"))
    {
        if (const cLibraryEntry* entry = StockIndex.FindModel(name))
            path = entry->GetPath();
    }
    else if (EndsWith(modelFilePath_, ".stc"))
    {
        const cLibraryEntry* entry = nullptr;
        if (modelFilePath_.find("\\ohle\\", 1) != std::string::npos)
            entry = OhleTypeList.FindByName(name);
        // Scenery is the fallback for a file under the overhead line folder and the only source
        // for other scenery files.
        if (entry == nullptr)
            entry = SceneryIndex.FindModel(name);
        if (entry != nullptr)
            path = entry->GetPath();
    }
    else if (EndsWith(modelFilePath_, ".sig"))
    {
        if (const cSignalType* type = SignalTypeList.FindByName(name))
            path = type->GetFilePath();
    }
    return TrimmedText(path);
}

// The result points into fileLines_. Map entries don't move when others are added, so an outer
// definition can keep its lines while an include loads another file. Null means the file couldn't
// be opened; an empty file gives an empty list.
const std::vector<std::string_view>* cModelCompiler::ModelFileLines(const std::string& path)
{
    const auto cached = fileLines_.find(path);
    if (cached != fileLines_.end())
        return &cached->second.lines;
    const std::filesystem::path disk = DiskPathOf(path);
    std::ifstream file;
    if (!disk.empty())
        file.open(disk, std::ios::binary | std::ios::ate);
    if (!file.is_open())
        return nullptr;
    ModelFile& model = fileLines_[path];
    model.text.resize(static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0)));
    file.seekg(0);
    file.read(model.text.data(), static_cast<std::streamsize>(model.text.size()));
    // Cut to what was really read before views are taken, because resizing later could leave them
    // dangling.
    model.text.resize(static_cast<std::size_t>(file.gcount()));
    const std::string_view text = model.text;
    for (std::size_t start = 0; start < text.size();)
    {
        // Without a further line feed the end is the text's size, so the last line needs none.
        // Both "a\nb" and "a\nb\n" give two lines.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        model.lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return &model.lines;
}

const std::string_view* cModelCompiler::NextLine(Definition& definition)
{
    if (definition.next >= definition.lines->size())
        return nullptr;
    return &(*definition.lines)[definition.next++];
}

void cModelCompiler::ParseModelDefinition(const std::string& name, const Vector& offset, bool reversed,
                                          bool subModel)
{
    Definition definition;
    definition.name = name;
    definition.offset = offset;
    definition.reversed = reversed;
    definition.subModel = subModel;
    // Float mode is dropped even if the model isn't found after this; ReadInclude puts the
    // includer's mode back.
    floatMode_ = false;
    definition.path = FindModelFile(name);
    if (definition.path.empty())
        return;
    // File and name together make the key, so a model may include a namesake from another file, or
    // another model of its own file.
    const std::string key = platform::ToLower(definition.path) + '\n' + platform::ToLower(name);
    if (std::find(definitionStack_.begin(), definitionStack_.end(), key) != definitionStack_.end() ||
        definitionStack_.size() >= MaxIncludeDepth)
    {
        LogDiagnostic("Model " + name + " in " + definition.path + " includes itself; the include is skipped");
        return;
    }
    definition.lines = ModelFileLines(definition.path);
    if (definition.lines == nullptr)
    {
        LogDiagnostic("Can't read the model file " + definition.path + " of model " + name);
        failed_ = true;
        return;
    }
    bool found = false;
    while (const std::string_view* line = NextLine(definition))
    {
        // The definition starts after a line "name" followed by the wanted name, whatever the
        // case. Reading goes on from there because NextLine has already moved past it.
        const std::string trimmed = TrimmedText(*line);
        if (trimmed.size() >= 4 && platform::EqualsNoCase(std::string_view(trimmed).substr(0, 4), "name") &&
            platform::EqualsNoCase(TrimmedText(std::string_view(trimmed).substr(4)), name))
        {
            found = true;
            break;
        }
    }
    if (!found)
    {
        std::printf("Error, can't find model %s in file %s\n", name.c_str(), definition.path.c_str());
        return;
    }
    definitionStack_.push_back(key);
    ReadDefinitionBody(definition);
    definitionStack_.pop_back();
    // Done only at the end of the body, when all vertex and index blocks of this definition have
    // been collected.
    if (definition.vertexBufferGroup != nullptr)
        FinishVertexBuffer(definition);
}

void cModelCompiler::ReadDefinitionBody(Definition& definition)
{
    // Block handlers such as ReadVertexBuffer take further lines from the same definition, so this
    // loop resumes after whatever they consumed.
    while (const std::string_view* raw = NextLine(definition))
    {
        std::string line = WithoutComment(std::string(*raw));
        StripKeyword(line, "<.");
        line = TrimmedText(platform::ToLower(line));
        if (line == "[end]" || line.compare(0, 3, "arm") == 0 || line == "lamp")
            return;
        // Stored before macros are applied, so ReadInclude sees the words as the file has them.
        definition.line = line;
        std::string rest = line;
        if (StripKeyword(rest, "colour"))
        {
            // ApplyColourMacros splits a macro at its first space, so tabs must become spaces
            // first.
            std::replace(rest.begin(), rest.end(), '\t', ' ');
            if (!rest.empty())
                colourMacros_.push_back(rest);
        }
        else
        {
            ApplyColourMacros(rest);
        }
        Dispatch(definition, rest);
    }
}

void cModelCompiler::ApplyColourMacros(std::string& line) const
{
    for (const std::string& macro : colourMacros_)
    {
        const std::size_t blank = macro.find(' ');
        if (blank == std::string::npos)
        {
            platform::ReplaceAll(line, ".", macro);
            continue;
        }
        // The macro "body 120 20 20" turns ".body" into "120 20 20". Macros run in the order they
        // were read, each on the result of the one before.
        const std::string key = "." + platform::ToLower(TrimmedText(std::string_view(macro).substr(0, blank)));
        platform::ReplaceAll(line, key, TrimmedText(std::string_view(macro).substr(blank)));
    }
}

void cModelCompiler::Dispatch(Definition& definition, std::string& rest)
{
    // In the order they are tried: the first that begins the line wins, so
    // "includelit" comes before "include" and "wheelbase" before "wheel".
    static const std::pair<const char*, Keyword> keywords[] = {
        {"millimetric", Keyword::Millimetric},
        {"metric", Keyword::Metric},
        {"imperialfloat", Keyword::ImperialFloat},
        {"imperial", Keyword::Imperial},
        {"skin", Keyword::Skin},
        {"defaultskin", Keyword::DefaultSkin},
        {"length", Keyword::Length},
        {"<vertexbuffer>", Keyword::VertexBuffer},
        {"<indexedtrianglelist>", Keyword::IndexedTriangleList},
        {"fill", Keyword::Fill},
        {"includelit", Keyword::Placement},
        {"taillight", Keyword::Placement},
        {"headlight", Keyword::Placement},
        {"tailobject", Keyword::Placement},
        {"headobject", Keyword::Placement},
        {"driver", Keyword::Placement},
        {"tilt", Keyword::Placement},
        {"suspend", Keyword::Placement},
        {"include", Keyword::Include},
        {"strip", Keyword::Strip},
        {"wheelbase", Keyword::Wheelbase},
        {"bogie", Keyword::Placement},
        {"motion1", Keyword::Placement},
        {"trolleyunit", Keyword::Placement},
        {"trolleypole", Keyword::Placement},
        {"pantograph", Keyword::Placement},
        {"panarm", Keyword::Placement},
        {"motion2", Keyword::Placement},
        {"motion3", Keyword::Placement},
        {"hotspot", Keyword::Placement},
        {"control", Keyword::Placement},
        {"igauge", Keyword::Placement},
        {"indicator", Keyword::Placement},
        {"wheel", Keyword::Placement},
        {"doorh", Keyword::Placement},
        {"doorset", Keyword::Placement},
        {"door", Keyword::Placement},
    };
    // The loop strips the matched keyword from rest, so the handlers start at the first field.
    Keyword keyword = Keyword::None;
    std::string_view matched;
    for (const auto& [text, code] : keywords)
    {
        if (StripKeyword(rest, text))
        {
            keyword = code;
            matched = text;
            break;
        }
    }
    switch (keyword)
    {
    case Keyword::Millimetric:
        // The scales turn file numbers into metres: 0.3048 is a foot and 0.03048, the default, a
        // tenth of one. A unit line works only on the lines after it.
        definition.unitScale = 0.001;
        floatMode_ = false;
        break;
    case Keyword::Metric:
        definition.unitScale = 0.01;
        floatMode_ = false;
        break;
    case Keyword::ImperialFloat:
        definition.unitScale = 0.3048;
        floatMode_ = true;
        break;
    case Keyword::Imperial:
        definition.unitScale = 0.03048;
        floatMode_ = false;
        break;
    case Keyword::Skin:
        ReadSkin(definition, rest);
        break;
    case Keyword::DefaultSkin:
        // An included model starts with the includer's skin, so this takes effect only where none
        // has been set.
        if (skin_.empty())
            ReadSkin(definition, rest);
        break;
    case Keyword::Length:
        ReadLength(definition, rest);
        break;
    case Keyword::VertexBuffer:
        ReadVertexBuffer(definition);
        break;
    case Keyword::IndexedTriangleList:
        ReadIndexedTriangles(definition);
        break;
    case Keyword::Fill:
        ReadFill(definition, rest);
        break;
    case Keyword::Include:
        ReadInclude(definition, rest);
        break;
    case Keyword::Strip:
        ReadStrip(definition, rest);
        break;
    case Keyword::Placement:
        ReadPlacement(definition, matched, rest);
        break;
    case Keyword::Wheelbase:
    case Keyword::None:
        break;
    }
}

void cModelCompiler::ReadSkin(const Definition& definition, std::string& rest)
{
    if (rest.empty())
    {
        skin_ = definition.name + ".bmp";
        return;
    }
    skin_ = QuotedText(rest);
    // A name without a dot gets the ending: "body" becomes "body.bmp".
    if (skin_.find('.') == std::string::npos)
        skin_ += ".bmp";
}

void cModelCompiler::ReadLength(Definition& definition, const std::string& rest)
{
    // With the default scale a length of 600 gives 600 * 0.03048 = 18.288.
    definition.length = platform::ParseInt(rest) * definition.unitScale;
    // The first length that isn't zero stays the model's length. MakeVertex centres on it, so it
    // has to come before the geometry.
    if (!definition.subModel && modelLength_ == 0.0)
        modelLength_ = definition.length;
}

void cModelCompiler::ReadInclude(Definition& definition, std::string& rest)
{
    const bool cw = definition.line.find("cw") != std::string::npos &&
                    platform::ToLower(definition.path).find("\\ohle\\", 1) != std::string::npos;
    const Vector position = ReadPosition(definition, rest);
    SkipMarker(rest);
    // A "[" after the first character starts a trailing part that is dropped; one at the very
    // start marks a rotated include and is kept.
    const std::size_t bracket = rest.find('[', 1);
    if (bracket != std::string::npos)
        rest.erase(bracket);
    rest = TrimmedText(rest);
    if (!rest.empty() && rest[0] == '[')
    {
        PlaceRotatedInclude(definition, position, rest);
        return;
    }
    bool reversed = definition.reversed;
    // The mark flips the direction of the including definition, so two nested flips cancel out.
    if (!rest.empty() && rest[0] == '!')
    {
        rest.erase(0, 1);
        reversed = !reversed;
    }
    if (cw)
        return;
    const double unitScale = definition.unitScale;
    const bool floatMode = floatMode_;
    // Kept as a copy, because the included model may set its own skin, which must not reach the
    // lines after the include.
    const std::string skin = skin_;
    ParseModelDefinition(TrimmedText(rest), position, reversed, false);
    definition.unitScale = unitScale;
    floatMode_ = floatMode;
    skin_ = skin;
}
