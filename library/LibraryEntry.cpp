#include "library/LibraryEntry.h"

#include "common/MapFileView.h"
#include "common/ProgramFolder.h"
#include "common/StatusText.h"
#include "common/TextureRegistry.h"
#include "common/XmlNode.h"
#include "library/IncludedScript.h"
#include "library/LibraryIndex.h"
#include "library/LibraryPaths.h"
#include "library/ModelCompiler.h"
#include "library/ModelParser.h"
#include "library/ModelText.h"
#include "platform/core/FileTimes.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"
#include "platform/core/TruncatedInt.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

namespace
{

// The model file's lines, for the listings that read it as plain text.
std::vector<std::string> ModelFileLines(const std::string& modelPath)
{
    std::vector<std::string> lines;
    const std::filesystem::path disk = DiskPathOf(modelPath);
    if (disk.empty())
        return lines;
    std::ifstream file(disk, std::ios::binary);
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

void AppendLineIfAbsent(std::string& list, const std::string& line)
{
    if (list.find(line) == std::string::npos)
        list += "\r\n" + line;
}

bool ExistsUnderProgramFolder(const std::string& stored)
{
    const std::filesystem::path programFolder = platform::ProgramFolder();
    return !programFolder.empty() && RegularFileUnder(programFolder, stored).has_value();
}

bool NamesOtherModel(std::uint8_t kind)
{
    return (kind >= cModelPart::Sleeper && kind <= cModelPart::Motion4) || (kind >= 51 && kind <= 56) ||
           kind == cModelPart::Suspend || kind == cModelPart::DoorSet;
}

std::string WithoutReverseMark(const std::string& name)
{
    return !name.empty() && name[0] == '!' ? name.substr(1) : name;
}

std::function<void(const std::string&, const std::string&)>& CacheCompiler()
{
    static std::function<void(const std::string&, const std::string&)> compiler;
    return compiler;
}

ModelDialect FileDialect = ModelDialect::Vireon;

} // namespace

void SetLibraryModelDialect(ModelDialect dialect)
{
    FileDialect = dialect;
}

ModelDialect LibraryModelDialect()
{
    return FileDialect;
}

void SetModelCacheCompiler(std::function<void(const std::string&, const std::string&)> compiler)
{
    CacheCompiler() = std::move(compiler);
}

cLibraryEntry::CabControls::CabControls()
{
    range.fill(100);
    name[0] = "Power";
    name[1] = "Brake";
}

cLibraryEntry::cLibraryEntry(cLibraryEntry* nextInFolder) : nextInFolder_(nextInFolder) {}

const cLibraryEntry::LoadedContents& cLibraryEntry::NoContents()
{
    static const LoadedContents none;
    return none;
}

cLibraryEntry::LoadedContents& cLibraryEntry::EditContents()
{
    if (!contents_)
        contents_ = std::make_unique<LoadedContents>();
    return *contents_;
}

cLibraryEntry::CabControls& cLibraryEntry::EditControls()
{
    LoadedContents& contents = EditContents();
    if (!contents.controls)
        contents.controls = std::make_unique<CabControls>();
    return *contents.controls;
}

cLibraryEntry::~cLibraryEntry() = default;

void cLibraryEntry::ParseModel(const char*& cursor, const char* end, bool geometry)
{
    TheModelReader().ParseModel(*this, cursor, end, geometry);
}

void cLibraryEntry::LoadModelFile(bool geometry)
{
    platform::MappedFile mapping;
    std::size_t size = 0;
    const std::filesystem::path disk = DiskPathOf(path_);
    const char* text = disk.empty() ? nullptr : MapFileView(disk.string(), mapping, size, false);
    loaded_ = 1;
    if (text == nullptr)
    {
        platform::ShowMessage("Can't find file " + path_ + ".");
        return;
    }

    // A reader of its own: a model being read may ask for another model
    // (the wheelbase of its bogie), which is then read meanwhile.
    cModelReader reader(FileDialect);
    reader.SetServices(&LibraryReaderServices());
    const auto freshScratch = [&]
    {
        auto scratch = std::make_unique<cLibraryEntry>();
        scratch->loaded_ = 1;
        scratch->path_ = path_;
        scratch->SetCredit(reader.GetCredit());
        return scratch;
    };
    std::unique_ptr<cLibraryEntry> scratch = freshScratch();
    const char* cursor = text;
    const char* end = text + size;
    while (!AtTextEnd(cursor, end))
    {
        if (MatchesKeyword(cursor, end, "[end]"))
        {
            AdoptIntoIndex(*scratch, *this);
            scratch = freshScratch();
            ++cursor;
            continue;
        }
        const char* before = cursor;
        reader.ParseModel(*scratch, cursor, end, geometry);
        scratch->loaded_ = 1;
        if (cursor == before)
            ++cursor;
    }
    AdoptIntoIndex(*scratch, *this);
    UnmapFileView(mapping, size);
}

void cLibraryEntry::ReadModelText(std::string_view text, ModelDialect dialect)
{
    cModelReader reader(dialect);
    reader.SetServices(&LibraryReaderServices());
    cLibraryEntry parsed;
    parsed.path_ = path_;
    const char* cursor = text.data();
    reader.ParseModel(parsed, cursor, text.data() + text.size(), true);
    parsed.CompleteDefaults();
    Unload();
    Adopt(parsed);
}

void cLibraryEntry::CompleteDefaults()
{
    if (massKg_ == 0)
        massKg_ = static_cast<int>(length_ / 2.0f);
    if (wheelbase_ == 0.0f)
        wheelbase_ = length_;
}

void cLibraryEntry::AdoptIntoIndex(cLibraryEntry& parsed, cLibraryEntry& reader)
{
    if (parsed.name_.empty())
        return;
    // The entry that asked takes its own model even where the index would
    // answer another entry of that name: one kept alive through a rebuild,
    // or the second of two models of one name in different files.
    cLibraryEntry* target = platform::EqualsNoCase(parsed.name_, reader.name_) && parsed.path_ == reader.path_
                                ? &reader
                                : FindLibraryModel(parsed.name_);
    // Another model of the file that is loaded already keeps what it holds:
    // it was read from this same file, and whoever draws it may be holding
    // its parts while one of its components is read in (a coach's doors).
    if (target == nullptr || (target != &reader && target->IsLoaded()))
        return;
    parsed.CompleteDefaults();
    target->Adopt(parsed);
}

void cLibraryEntry::Adopt(cLibraryEntry& parsed)
{
    path_ = parsed.path_;
    maxSpeed_ = parsed.maxSpeed_;
    massKg_ = parsed.massKg_;
    powerKw_ = parsed.powerKw_;
    tractiveEffort_ = parsed.tractiveEffort_;
    loaded_ = 1;
    brakeRate = parsed.brakeRate;
    isLinear = parsed.isLinear;
    fitsGround = parsed.fitsGround;
    isTree = parsed.isTree;
    hasFootplate = parsed.hasFootplate;
    isLoco = parsed.isLoco;
    isTender = parsed.isTender;
    gauge_ = parsed.gauge_;
    isQuickBuilding = parsed.isQuickBuilding;
    skinTexture = parsed.skinTexture;
    hasCab = parsed.hasCab;
    interiorLighting = parsed.interiorLighting;
    rackOrCable = parsed.rackOrCable;
    cabPositions = parsed.cabPositions;
    cabViewAngles = parsed.cabViewAngles;
    hasSecondCabPair = parsed.hasSecondCabPair;
    hidden = parsed.hidden;
    isRoad = parsed.isRoad;
    numberText = parsed.numberText;
    numberRange = parsed.numberRange;
    length_ = parsed.length_;
    bogieWheelbase = parsed.bogieWheelbase;
    wheelbase_ = parsed.wheelbase_;
    flatShading = parsed.flatShading;
    if (parsed.contents_)
        AdoptContents(*parsed.contents_);
    else if (contents_)
    {
        LoadedContents none;
        AdoptContents(none);
    }
}

void cLibraryEntry::AdoptContents(LoadedContents& parsed)
{
    LoadedContents& contents = EditContents();
    contents.description = parsed.description;
    contents.composition = parsed.composition;
    contents.credit = parsed.credit;
    contents.footplate = parsed.footplate;
    contents.controls = std::move(parsed.controls);
    contents.names = std::move(parsed.names);
    contents.parts = std::move(parsed.parts);
    contents.controlParts = std::move(parsed.controlParts);
    contents.soundSection = std::move(parsed.soundSection);
    if (parsed.headlamp)
        contents.headlamp = std::move(parsed.headlamp);
    contents.lamp = std::move(parsed.lamp);
    contents.script = std::move(parsed.script);
    for (const auto& [key, value] : parsed.parameters)
        SetParam(key, value);
}

void cLibraryEntry::Unload()
{
    // Texts, the footplate and the sound section stay, as they always did.
    if (contents_)
    {
        contents_->parts = cModelPartList();
        contents_->controlParts = cModelPartList();
        contents_->headlamp.reset();
        contents_->lamp.reset();
        contents_->names.reset();
        contents_->controls.reset();
        contents_->script.clear();
        contents_->parameters.clear();
    }
    skinTexture = 0;
    isQuickBuilding = 0;
    loaded_ = 0;
}

void cLibraryEntry::DiscardCompiledModel()
{
    failedCompilation_.reset();
    if (const std::filesystem::path model = DiskPathOf(path_); !model.empty())
    {
        std::error_code ignored;
        std::filesystem::remove(ModelCachePath(model, name_), ignored);
    }
    ReleaseObject();
}

void cLibraryEntry::LoadIfNeeded()
{
    if (loaded_ == 0)
        LoadModelFile(false);
}

float cLibraryEntry::GetLength()
{
    LoadIfNeeded();
    return length_;
}

float cLibraryEntry::GetWheelbase()
{
    LoadIfNeeded();
    return wheelbase_;
}

float cLibraryEntry::GetBogieWheelbase()
{
    LoadIfNeeded();
    return bogieWheelbase == 0.0f ? 1.0f : bogieWheelbase;
}

float cLibraryEntry::GetMaxSpeed()
{
    LoadIfNeeded();
    return maxSpeed_;
}

int cLibraryEntry::GetMassKG()
{
    LoadIfNeeded();
    return massKg_;
}

int cLibraryEntry::GetPowerKW()
{
    LoadIfNeeded();
    return powerKw_;
}

int cLibraryEntry::GetTractiveEffort()
{
    LoadIfNeeded();
    return tractiveEffort_;
}

std::string cLibraryEntry::LookupName(const std::string& key)
{
    LoadIfNeeded();
    const std::vector<std::string>* names = GetNames();
    if (names == nullptr)
        return {};
    const std::string prefix = key + '\t';
    for (const std::string& line : *names)
    {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return TrimmedText(std::string_view(line).substr(prefix.size()));
    }
    return {};
}

int cLibraryEntry::GetControlCount()
{
    LoadIfNeeded();
    const CabControls* controls = Contents().controls.get();
    return controls != nullptr ? controls->count : 2;
}

std::string cLibraryEntry::GetControlName(int n)
{
    LoadIfNeeded();
    if (n < 0 || n >= MaxControls)
        return {};
    if (const CabControls* controls = Contents().controls.get())
        return controls->name[static_cast<std::size_t>(n)];
    return n == 0 ? "Power" : n == 1 ? "Brake" : "";
}

int cLibraryEntry::GetControlRange(int n)
{
    LoadIfNeeded();
    if (n < 0 || n >= MaxControls)
        return 0;
    const CabControls* controls = Contents().controls.get();
    return controls != nullptr ? controls->range[static_cast<std::size_t>(n)] : 100;
}

float cLibraryEntry::GetFootplateValue(int n) const
{
    return n >= 0 && n < 4 ? Contents().footplate[static_cast<std::size_t>(n)] : 0.0f;
}

cModelObject* cLibraryEntry::GetObject(cModelObjectMaker& maker)
{
    if (object_ && object_->IsReleased())
        object_.reset();
    if (!object_)
    {
        std::filesystem::path cacheFile;
        if (const std::optional<cModelCache> compiled = ReadCompiledModel(&cacheFile))
            object_ = maker.MakeFromCache(*compiled, cacheFile);
    }
    return object_.get();
}

void cLibraryEntry::ResolveBoundingBox(cModelObjectMaker& maker)
{
    cModelObject* object = GetObject(maker);
    if (object == nullptr || object->HasBoundingBox() || object->ComputeBoundingBox() || resolvingBox_)
        return;
    resolvingBox_ = true;
    LoadIfNeeded();
    for (const cModelPart* part = GetFirstPart(); part != nullptr; part = part->next)
    {
        if (part->kind != cModelPart::Tilt && part->kind != cModelPart::Suspend)
            continue;
        cLibraryEntry* placed = FindLibraryModel(WithoutReverseMark(part->name));
        if (placed == nullptr || placed == this)
            continue;
        placed->ResolveBoundingBox(maker);
        const cModelObject* other = placed->GetObject(maker);
        if (other != nullptr && other->HasBoundingBox())
        {
            object->CopyBoundingBox(*other);
            break;
        }
    }
    resolvingBox_ = false;
}

std::string cLibraryEntry::FindTextureFile(const std::string& textureName, const std::string& modelPath)
{
    std::string name = platform::ToLower(textureName);
    if (name.find(".bmp") == std::string::npos && name.find(".tga") == std::string::npos)
        name += ".bmp";
    const std::string found = ResolveTexturePath(DiskFolderOf(modelPath), name);
    return found.empty() ? name : found;
}

void cLibraryEntry::ListTextureFile(std::string& list, const std::string& textureName, const std::string& modelPath)
{
    const std::string line = FindTextureFile(textureName, modelPath) + "\n";
    if (list.find(line) == std::string::npos)
        list += line;
}

std::string cLibraryEntry::CompileModelCache()
{
    bool compiled = false;
    return CompileModelCache(compiled);
}

std::string cLibraryEntry::CompileModelCache(bool& compiled)
{
    compiled = false;
    const std::filesystem::path model = DiskPathOf(path_);
    if (model.empty() || !platform::FileModificationTime(model))
        return StoredFolderOf(path_) + ModelCacheFileName(name_);
    const std::filesystem::path cache = ModelCachePath(model, name_);
    if (IsModelCacheStale(model, cache))
    {
        ShowStatus("Compiling " + name_);
        if (CacheCompiler())
            CacheCompiler()(path_, name_);
        else
            CompileModel(path_, name_, cache);
        ShowStatus("");
        compiled = true;
    }
    if (cache.parent_path() == model.parent_path())
        return StoredFolderOf(path_) + ModelCacheFileName(name_);
    return StoredPathText(cache);
}

std::optional<cModelCache> cLibraryEntry::ReadCompiledModel(std::filesystem::path* cacheFile)
{
    // Drawing asks for the model at every frame: a failure is not compiled
    // again, said again and logged again each time.
    const std::optional<std::int64_t> modelTime = platform::FileModificationTime(DiskPathOf(path_));
    if (failedCompilation_ && failedCompilation_ == modelTime)
        return std::nullopt;
    failedCompilation_.reset();
    bool compiledNow = false;
    const std::filesystem::path cache = DiskPathOf(CompileModelCache(compiledNow));
    if (cacheFile)
        *cacheFile = cache;
    std::optional<cModelCache> compiled = cache.empty() ? std::nullopt : ReadModelCacheFile(cache);
    if (!compiled && !compiledNow && !cache.empty())
    {
        std::error_code ignored;
        std::filesystem::remove(cache, ignored);
        const std::filesystem::path again = DiskPathOf(CompileModelCache(compiledNow));
        if (cacheFile)
            *cacheFile = again;
        compiled = again.empty() ? std::nullopt : ReadModelCacheFile(again);
    }
    if (!compiled && compiledNow)
        failedCompilation_ = modelTime;
    return compiled;
}

void cLibraryEntry::SetName(std::string_view name)
{
    name_ = TrimmedText(name);
}

void cLibraryEntry::SetPath(std::string_view path)
{
    path_ = TrimmedText(path);
}

void cLibraryEntry::SetComposition(const std::string& composition)
{
    EditContents().composition = TrimmedText(composition);
}

void cLibraryEntry::GetCabPoint(int n, float& x, float& y, float& z) const
{
    if (n < 0 || n >= CabSlotCount)
    {
        x = y = z = 0.0f;
        return;
    }
    const auto& slot = cabPositions[static_cast<std::size_t>(n)];
    x = slot[0];
    y = slot[1];
    z = slot[2];
}

float cLibraryEntry::GetParam(std::uint8_t key, float fallback) const
{
    for (const auto& [storedKey, value] : Contents().parameters)
    {
        if (storedKey == key)
            return value;
    }
    return fallback;
}

int cLibraryEntry::GetParamInt(std::uint8_t key) const
{
    return platform::TruncatedInt(GetParam(key, 0.0f));
}

void cLibraryEntry::SetParam(std::uint8_t key, float value)
{
    std::vector<std::pair<std::uint8_t, float>>& parameters = EditContents().parameters;
    for (auto& [storedKey, storedValue] : parameters)
    {
        if (storedKey == key)
        {
            storedValue = value;
            return;
        }
    }
    parameters.emplace_back(key, value);
}

void cLibraryEntry::AddControlPart(std::unique_ptr<cModelPart> part)
{
    const std::uint8_t kind = part->kind;
    if (kind >= cModelPart::ControlX && kind <= cModelPart::ControlZ)
        EditContents().controlParts.PushFront(std::move(part));
    else
        EditContents().parts.PushFront(std::move(part));
}

void cLibraryEntry::SetSoundSection(std::unique_ptr<cXmlNode> section)
{
    EditContents().soundSection = std::move(section);
}

const char* cLibraryEntry::MapOwnFile(const std::filesystem::path& file, platform::MappedFile& mapping,
                                      std::size_t& size)
{
    SetPath(StoredPathText(file));
    const char* text = MapFileView(file.string(), mapping, size, true);
    if (text == nullptr)
        platform::ShowMessage("Can't find file " + GetPath() + ".");
    return text;
}

void cLibraryEntry::IncludeScript(const std::string& name)
{
    const std::optional<std::string> text = ReadIncludedScript(path_, name);
    if (!text)
    {
        platform::ShowMessage("Can't find  included script " + name);
        return;
    }
    EditContents().script += *text;
}

void cLibraryEntry::AttachSubUnits(
    const std::function<void(const std::string& model, float offset, bool reversed)>& addSubUnit)
{
    LoadIfNeeded();
    for (const cModelPart* part = GetFirstPart(); part != nullptr; part = part->next)
    {
        if (part->kind != cModelPart::SubUnit)
            continue;
        const bool reversed = !part->name.empty() && part->name[0] == '!';
        addSubUnit(WithoutReverseMark(part->name), part->vertices[1], reversed);
    }
}

void cLibraryEntry::ListTextures(std::string& list)
{
    LoadIfNeeded();
    const auto listTexture = [&](int id)
    {
        std::string name = TheTextureRegistry().GetName(static_cast<std::uint16_t>(id));
        if (name.empty())
            return;
        const std::size_t slash = name.find('/');
        if (slash != std::string::npos && slash > 0)
            name.erase(0, slash + 1);
        ListTextureFile(list, name, path_);
    };
    for (const cModelPart* part = GetFirstPart(); part != nullptr; part = part->next)
    {
        if (part->texture != TextureRegistry::NoTexture)
            listTexture(part->texture);
    }
    if (skinTexture != 0)
        listTexture(skinTexture < 0 ? -skinTexture : skinTexture);
}

void cLibraryEntry::AppendListLine(std::string& list) const
{
    const std::string line = name_ + '\t' + path_;
    if (list.find(line) != std::string::npos)
        return;
    if (!list.empty())
        list += '\n';
    list += line;
}

void cLibraryEntry::ListUsedModels(std::string& list, std::string& textureList)
{
    LoadIfNeeded();
    ListModelsOfParts(list, textureList);
}

void cLibraryEntry::ListModelsOfParts(std::string& list, std::string& textureList)
{
    // Gathered first: listing a model may read other model files.
    std::vector<cLibraryEntry*> used;
    for (const cModelPart* part = GetFirstPart(); part != nullptr; part = part->next)
    {
        if (!NamesOtherModel(part->kind) || part->name.empty())
            continue;
        if (cLibraryEntry* model = FindLibraryModel(WithoutReverseMark(part->name)))
            used.push_back(model);
    }
    const std::string programFolder = StoredProgramFolder();
    for (cLibraryEntry* model : used)
    {
        // A model already listed is not entered again, which also ends
        // models that place each other.
        if (list.find(model->name_ + '\t') != std::string::npos)
            continue;
        std::string path = model->path_;
        for (std::size_t at = programFolder.empty() ? std::string::npos : path.find(programFolder);
             at != std::string::npos; at = path.find(programFolder, at))
            path.erase(at, programFolder.size());
        list += "\r\n" + model->name_ + '\t' + path;
        model->ListTextures(textureList);
        model->ListUsedModels(list, textureList);
    }
}

void cLibraryEntry::ListIncludedScripts(std::string& list)
{
    const std::filesystem::path model = DiskPathOf(path_);
    for (const std::string& line : ModelFileLines(path_))
    {
        if (platform::ToLower(line).find("includescript") == std::string::npos)
            continue;
        const std::size_t open = line.find('"');
        const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos)
            continue;
        const std::string name = TrimmedText(std::string_view(line).substr(open + 1, close - open - 1));
        if (!platform::IsSafeRelativePath(name))
            continue;
        const bool besideModel = !model.empty() && RegularFileUnder(model.parent_path(), name).has_value();
        AppendLineIfAbsent(list, besideModel ? StoredFolderOf(path_) + name
                                             : StoredProgramFolder() + "\\scripts\\" + name);
    }
}

void cLibraryEntry::ListSoundFiles(std::string& list)
{
    static constexpr std::array<std::string_view, 6> soundTags = {"<set>",      "<release>", "<select>",
                                                                  "<shutdown>", "<startup>", "<horn>"};
    const std::filesystem::path programFolder = platform::ProgramFolder();
    for (const std::string& modelLine : ModelFileLines(path_))
    {
        const std::string line = TrimmedText(platform::ToLower(modelLine));
        if (line.compare(0, 5, "sound") != 0)
            continue;
        const std::string scheme = TrimmedText(std::string_view(line).substr(5));
        if (!platform::IsSafeRelativePath(scheme))
            continue;
        AppendLineIfAbsent(list, "\\sound\\" + scheme);
        const auto schemeFile =
            programFolder.empty() ? std::nullopt : RegularFileUnder(programFolder, "sound\\" + scheme);
        if (!schemeFile)
            continue;
        std::ifstream file(*schemeFile, std::ios::binary);
        std::string schemeLine;
        while (std::getline(file, schemeLine))
        {
            std::string sound = TrimmedText(platform::ToLower(schemeLine));
            if (std::none_of(soundTags.begin(), soundTags.end(),
                             [&](std::string_view tag) { return sound.compare(0, tag.size(), tag) == 0; }))
                continue;
            for (std::string_view tag : soundTags)
            {
                for (std::size_t at = sound.find(tag); at != std::string::npos; at = sound.find(tag, at))
                    sound.erase(at, tag.size());
            }
            sound = TrimmedText(std::string_view(sound).substr(0, sound.find("</")));
            if (!platform::IsSafeRelativePath(sound))
                continue;
            const std::string wave = "sound\\" + sound;
            if (ExistsUnderProgramFolder(wave + ".wav"))
                AppendLineIfAbsent(list, "\\" + wave + ".wav");
            for (int i = 0; i < 100 && ExistsUnderProgramFolder(wave + std::to_string(i) + ".wav"); ++i)
                AppendLineIfAbsent(list, "\\" + wave + std::to_string(i) + ".wav");
        }
    }
}
