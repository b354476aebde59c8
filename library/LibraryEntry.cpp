#include "library/LibraryEntry.h"

#include "common/MapFileView.h"
#include "common/ProgramFolder.h"
#include "common/StatusText.h"
#include "common/XmlNode.h"
#include "library/IncludedScript.h"
#include "library/LibraryIndex.h"
#include "library/LibraryPaths.h"
#include "library/ModelParser.h"
#include "library/ModelText.h"
#include "platform/core/FileTimes.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

namespace
{

// Caches older than this are made again.
constexpr std::int32_t OldestCacheVersion = 30;

std::function<void(const std::string&, const std::string&)>& CacheCompiler()
{
    static std::function<void(const std::string&, const std::string&)> compiler;
    return compiler;
}

std::int32_t CacheVersion(const std::filesystem::path& cache)
{
    std::ifstream file(cache, std::ios::binary);
    unsigned char bytes[8] = {};
    if (!file.read(reinterpret_cast<char*>(bytes), sizeof bytes))
        return -1;
    return static_cast<std::int32_t>(bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) |
                                     (static_cast<std::uint32_t>(bytes[7]) << 24));
}

} // namespace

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

cLibraryEntry::CabControls& cLibraryEntry::EditControls()
{
    if (!controls_)
        controls_ = std::make_unique<CabControls>();
    return *controls_;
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
    cModelReader reader;
    reader.SetServices(&LibraryReaderServices());
    const auto freshScratch = [&]
    {
        auto scratch = std::make_unique<cLibraryEntry>();
        scratch->loaded_ = 1;
        scratch->path_ = path_;
        scratch->credit_ = reader.GetCredit();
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
    if (target == nullptr)
        return;
    if (parsed.massKg_ == 0)
        parsed.massKg_ = static_cast<int>(parsed.length_ / 2.0f);
    if (parsed.wheelbase_ == 0.0f)
        parsed.wheelbase_ = parsed.length_;
    target->Adopt(parsed);
}

void cLibraryEntry::Adopt(cLibraryEntry& parsed)
{
    description_ = parsed.description_;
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
    composition_ = parsed.composition_;
    credit_ = parsed.credit_;
    isRoad = parsed.isRoad;
    numberText = parsed.numberText;
    numberRange = parsed.numberRange;
    length_ = parsed.length_;
    bogieWheelbase = parsed.bogieWheelbase;
    wheelbase_ = parsed.wheelbase_;
    flatShading = parsed.flatShading;
    footplate_ = parsed.footplate_;

    controls_ = std::move(parsed.controls_);
    names_ = std::move(parsed.names_);
    parts_ = std::move(parsed.parts_);
    controlParts_ = std::move(parsed.controlParts_);
    soundSection_ = std::move(parsed.soundSection_);
    if (parsed.headlamp_)
        headlamp_ = std::move(parsed.headlamp_);
    script_ = std::move(parsed.script_);
    for (const auto& [key, value] : parsed.parameters_)
        SetParam(key, value);
}

void cLibraryEntry::Unload()
{
    parts_ = cModelPartList();
    controlParts_ = cModelPartList();
    headlamp_.reset();
    names_.reset();
    script_.clear();
    skinTexture = 0;
    isQuickBuilding = 0;
    loaded_ = 0;
    parameters_.clear();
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
    if (!names_)
        return {};
    const std::string prefix = key + '\t';
    for (const std::string& line : *names_)
    {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return TrimmedText(std::string_view(line).substr(prefix.size()));
    }
    return {};
}

std::string cLibraryEntry::GetControlName(int n) const
{
    if (n < 0 || n >= MaxControls)
        return {};
    if (controls_)
        return controls_->name[static_cast<std::size_t>(n)];
    return n == 0 ? "Power" : n == 1 ? "Brake" : "";
}

int cLibraryEntry::GetControlRange(int n) const
{
    if (n < 0 || n >= MaxControls)
        return 0;
    return controls_ ? controls_->range[static_cast<std::size_t>(n)] : 100;
}

float cLibraryEntry::GetFootplateValue(int n) const
{
    return n >= 0 && n < 4 ? footplate_[static_cast<std::size_t>(n)] : 0.0f;
}

cModelObject* cLibraryEntry::GetObject(cModelObjectMaker& maker)
{
    if (object_ && object_->IsReleased())
        object_.reset();
    if (!object_)
        object_ = maker.MakeFromCache(CompileModelCache());
    return object_.get();
}

std::string cLibraryEntry::FindTextureFile(const std::string& textureName, const std::string& modelPath)
{
    std::string name = platform::ToLower(textureName);
    if (name.find(".bmp") == std::string::npos && name.find(".tga") == std::string::npos)
        name += ".bmp";
    const std::string found = ResolveTexturePath(modelPath, name);
    return found.empty() ? name : found;
}

std::string cLibraryEntry::CompileModelCache()
{
    // The model's name comes from the model file: it must not lead the
    // cache out of the model's folder, so separators and drive marks in it
    // become "~" as "/" always did.
    std::string fileName = name_ + ".VRNS";
    for (char& c : fileName)
    {
        if (c == '/' || c == '\\' || c == ':')
            c = '~';
    }
    const std::string cachePath = StoredFolderOf(path_) + fileName;
    const std::filesystem::path model = DiskPathOf(path_);
    const auto modelTime = model.empty() ? std::nullopt : platform::FileModificationTime(model);
    if (!modelTime)
        return cachePath;
    const std::filesystem::path cache = model.parent_path() / platform::Cp1252ToUtf8(fileName);
    const auto cacheTime = platform::FileModificationTime(cache);
    const bool stale = !cacheTime || *modelTime > *cacheTime || CacheVersion(cache) < OldestCacheVersion;
    if (stale && CacheCompiler())
    {
        ShowStatus("Compiling " + name_);
        CacheCompiler()(path_, name_);
        ShowStatus("");
    }
    return cachePath;
}

void cLibraryEntry::SetName(const std::string& name)
{
    name_ = TrimmedText(name);
}

void cLibraryEntry::SetPath(const std::string& path)
{
    path_ = TrimmedText(path);
}

void cLibraryEntry::SetComposition(const std::string& composition)
{
    composition_ = TrimmedText(composition);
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
    for (const auto& [storedKey, value] : parameters_)
    {
        if (storedKey == key)
            return value;
    }
    return fallback;
}

int cLibraryEntry::GetParamInt(std::uint8_t key) const
{
    return static_cast<int>(GetParam(key, 0.0f));
}

void cLibraryEntry::SetParam(std::uint8_t key, float value)
{
    for (auto& [storedKey, storedValue] : parameters_)
    {
        if (storedKey == key)
        {
            storedValue = value;
            return;
        }
    }
    parameters_.emplace_back(key, value);
}

void cLibraryEntry::AddControlPart(std::unique_ptr<cModelPart> part)
{
    const std::uint8_t kind = part->kind;
    if (kind >= cModelPart::ControlX && kind <= cModelPart::ControlZ)
        controlParts_.PushFront(std::move(part));
    else
        parts_.PushFront(std::move(part));
}

void cLibraryEntry::SetSoundSection(std::unique_ptr<cXmlNode> section)
{
    soundSection_ = std::move(section);
}

void cLibraryEntry::IncludeScript(const std::string& name)
{
    const std::optional<std::string> text = ReadIncludedScript(path_, name);
    if (!text)
    {
        platform::ShowMessage("Can't find  included script " + name);
        return;
    }
    script_ += *text;
}
