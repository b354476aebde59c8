#pragma once

#include "library/ModelCacheFile.h"
#include "library/ModelParser.h"
#include "library/ModelPart.h"
#include "platform/core/MappedFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class cXmlNode;
class cModelReader;

// The record of a model's <headlamp> or <lighting> section.
struct cHeadlamp
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int intensity = 0;
    // Radians.
    float beamWidth = 0.0f;
    float range = 0.0f;
    float reserved = 0.0f;
    int alwaysOn = 0;
};

// The lamp and arm section of a signal model as its file gives it, with the
// unit scale in force where it starts; the signal definition reader turns it
// into lamps when the model is drawn as a signal.
struct cLampRecord
{
    std::string text;
    float unitScale = 0.0f;
};

// The renderer's drawing of one library model, made from its compiled cache.
class cModelObject
{
public:
    virtual ~cModelObject() = default;
    // The renderer lets go of its objects when its device goes; the entry
    // then makes a new one on the next request.
    virtual bool IsReleased() const = 0;
    // The box round the drawing, which tells whether any of it is in view.
    virtual bool HasBoundingBox() const = 0;
    // From the drawing's own geometry; false when it has none.
    virtual bool ComputeBoundingBox() = 0;
    // Takes the other drawing's box, when it has one.
    virtual void CopyBoundingBox(const cModelObject& other) = 0;
};

// What the renderer offers the library for making render objects.
class cModelObjectMaker
{
public:
    virtual ~cModelObjectMaker() = default;
    // Null when the renderer cannot make the drawing. `cacheFile` is where
    // the cache lies on disk; its folder is the first place for textures.
    virtual std::unique_ptr<cModelObject> MakeFromCache(const cModelCache& compiled,
                                                        const std::filesystem::path& cacheFile) = 0;
};

// Replaces the model compiler that makes the compiled cache of one model,
// given its stored model path and its name (null: the program's compiler).
void SetModelCacheCompiler(
    std::function<void(const std::string& modelPath, const std::string& name)> compiler);

// The dialect LoadModelFile reads model files in: Vireon's unless the model
// editor, whose previews take some keywords its own way, names its own.
void SetLibraryModelDialect(ModelDialect dialect);
ModelDialect LibraryModelDialect();

// One model of the library: one "name" section of a model file, with the
// header values the model reader sets, its named parameters and its parts.
// The flags are plain members: the reader sets them and every user of a
// model reads them. What only reading the model file fills (texts, parts,
// parameters and sections) lies in a record of its own, made by the first
// read: an index holds thousands of entries, most of them never read.
class cLibraryEntry
{
public:
    static constexpr int CabSlotCount = 4;
    static constexpr int MaxControls = 16;

    explicit cLibraryEntry(cLibraryEntry* nextInFolder = nullptr);
    ~cLibraryEntry();
    cLibraryEntry(const cLibraryEntry&) = delete;
    cLibraryEntry& operator=(const cLibraryEntry&) = delete;

    // Reads one model from the cursor with the program's model reader; stops
    // on "[end]" (leaving the cursor on it), NUL or the end of the text.
    void ParseModel(const char*& cursor, const char* end, bool geometry);

    const std::string& GetName() const { return name_; }
    // Trims blanks on both sides.
    void SetName(std::string_view name);
    const std::string& GetPath() const { return path_; }
    // Trims blanks and line ends on both sides.
    void SetPath(std::string_view path);
    // Takes the file as this entry's path and maps its text; says so and
    // answers null when it cannot be read.
    const char* MapOwnFile(const std::filesystem::path& file, platform::MappedFile& mapping, std::size_t& size);
    const std::string& GetComposition() const { return Contents().composition; }
    void SetComposition(const std::string& composition);
    const std::string& GetDescription() const { return Contents().description; }
    void SetDescription(const std::string& description) { EditContents().description = description; }
    const std::string& GetCredit() const { return Contents().credit; }
    void SetCredit(const std::string& credit) { EditContents().credit = credit; }

    bool IsLoaded() const { return loaded_ != 0; }
    // Clearing it makes the next read of a loaded value read the file again.
    void SetLoaded(bool loaded) { loaded_ = loaded ? 1 : 0; }

    // Reads the model file (with the geometry, or the header alone). Every
    // model of the file lands in the index entry of its name, so asking one
    // model loads its neighbours too; models no index holds are dropped. A
    // missing file is said once and leaves the entry loaded and empty.
    void LoadModelFile(bool geometry = false);
    // Reads the text of this model alone (the model editor's text as it is
    // typed) in place of what the entry held, with the geometry. Name and
    // path stay, so the index still finds the entry under its name.
    void ReadModelText(std::string_view text, ModelDialect dialect);
    // Lets go of everything loading made; the next loaded read reads again.
    // Name, path, hidden mark and render object stay.
    void Unload();
    // Deletes the model's compiled cache file and lets go of the drawing made
    // from it, so that the model is compiled again when next drawn.
    void DiscardCompiledModel();

    // These read the model file first when it has not been read.
    float GetLength();
    float GetWheelbase();
    // The wheelbase of the bogie model the "bogie" keyword names; 1.0 when
    // it names none.
    float GetBogieWheelbase();
    float GetMaxSpeed();
    int GetMassKG();
    int GetPowerKW();
    int GetTractiveEffort();
    // The value of the first <names> line that starts with the key and a
    // tab (letter case counts), trimmed; empty when there is none.
    std::string LookupName(const std::string& key);

    // The values as they stand, for the model reader and for callers that
    // loaded the entry themselves.
    float Length() const { return length_; }
    void SetLength(float length) { length_ = length; }
    float Wheelbase() const { return wheelbase_; }
    void SetWheelbase(float wheelbase) { wheelbase_ = wheelbase; }
    float GetGauge() const { return gauge_; }
    void SetGauge(float gauge) { gauge_ = gauge; }
    float MaxSpeed() const { return maxSpeed_; }
    void SetMaxSpeed(float metresPerSecond) { maxSpeed_ = metresPerSecond; }
    void SetWeight(int kilograms) { massKg_ = kilograms; }
    void SetPower(int kilowatts) { powerKw_ = kilowatts; }
    void SetTractiveEffort(int kiloNewtons) { tractiveEffort_ = kiloNewtons; }
    bool IsTender() const { return isTender != 0; }
    void SetLoco() { isLoco = 1; }
    void SetTender() { isTender = 1; }

    // Cab slot n, n in 0 .. 3; out of range gives the origin.
    void GetCabPoint(int n, float& x, float& y, float& z) const;

    // The cab's controls, read from the model file when it is not loaded yet.
    int GetControlCount();
    // Empty for n outside 0 .. 15.
    std::string GetControlName(int n);
    int GetControlRange(int n);
    // 0 lpos, 1 Wmin, 2 wMax, 3 Hnom; 0 outside that.
    float GetFootplateValue(int n) const;
    const cHeadlamp* GetHeadlamp() const { return Contents().headlamp.get(); }
    // Null when the model has no <names> section.
    const std::vector<std::string>* GetNames() const { return Contents().names.get(); }

    // The render object, made from the compiled cache when there is none or
    // the renderer released it; null when the cache cannot be read or drawn.
    cModelObject* GetObject(cModelObjectMaker& maker);
    void ReleaseObject() { object_.reset(); }
    // Gives the render object a box once: from its own geometry, else, for
    // a model made of other models, the box of the first model it places
    // (tilting or suspended) that has one.
    void ResolveBoundingBox(cModelObjectMaker& maker);

    // The value stored under a one-byte key, or `fallback`.
    float GetParam(std::uint8_t key, float fallback) const;
    // Truncated to int, clamped to its range (a count read from a model
    // file may be any number); 0 when the key is absent.
    int GetParamInt(std::uint8_t key) const;
    void SetParam(std::uint8_t key, float value);

    // Cab controls go to their own list; every other part to the front of
    // the main list.
    void AddControlPart(std::unique_ptr<cModelPart> part);
    cModelPart* GetFirstPart() const { return Contents().parts.First(); }
    const cModelPartList& GetParts() const { return Contents().parts; }
    cModelPartList TakeParts() { return contents_ ? std::move(contents_->parts) : cModelPartList(); }
    const cModelPartList& GetControlParts() const { return Contents().controlParts; }

    // Null when the model has no "lamp" section.
    const cLampRecord* GetLamp() const { return Contents().lamp.get(); }
    bool HasSignalLamp() const { return Contents().lamp != nullptr; }
    void SetLamp(std::unique_ptr<cLampRecord> lamp) { EditContents().lamp = std::move(lamp); }

    // Hands each articulated part of the model ("subunit") to `addSubUnit`:
    // its model name without a leading "!", its offset along the vehicle and
    // whether the "!" asked for it mounted reversed. Loads the entry first.
    void AttachSubUnits(
        const std::function<void(const std::string& model, float offset, bool reversed)>& addSubUnit);

    // The files a layout package needs for this model, each appended to a
    // text list unless the list already holds it.
    // The model itself as a "name TAB path" line, after a line break when
    // the list holds anything.
    void AppendListLine(std::string& list) const;
    // Every texture file of the model, one a line.
    void ListTextures(std::string& list);
    // Every model this one places (components, bogies, sub-units and the
    // like), recursively, as "\r\n" name TAB path lines with the program
    // folder taken out of the path; their textures go to `textureList`.
    void ListUsedModels(std::string& list, std::string& textureList);
    // As ListUsedModels for the parts held now, without reading the model
    // file first: a track type reads its parts from a file of its own.
    void ListModelsOfParts(std::string& list, std::string& textureList);
    // Every script the model file includes, in stored form.
    void ListIncludedScripts(std::string& list);
    // The sound scheme the model file names and every wave file it uses, as
    // stored paths below the program folder.
    void ListSoundFiles(std::string& list);

    const cXmlNode* GetSoundSection() const { return Contents().soundSection.get(); }
    void SetSoundSection(std::unique_ptr<cXmlNode> section);

    const std::string& GetScript() const { return Contents().script; }
    // Appends the lines of a script file named by the model: the name as it
    // stands, beside the model file, or in the program's scripts folder. A
    // name that would reach outside those folders counts as missing.
    void IncludeScript(const std::string& name);

    // The tagged sections, each given the cursor just after its opening tag
    // and leaving it after the closing tag (or at the end of the text).
    void ReadNamesSection(const char*& cursor, const char* end, float unitScale);
    void ReadScriptSection(const char*& cursor, const char* end);
    void ReadSteamSection(const char*& cursor, const char* end, float unitScale, bool metric);
    void ReadPhysicsSection(const char*& cursor, const char* end, float unitScale, bool metric);
    void ReadControlSection(const char*& cursor, const char* end, float unitScale);
    void ReadLoadingSection(const char*& cursor, const char* end, float unitScale);
    void ReadQuickBuildingSection(const char*& cursor, const char* end, float unitScale);
    void ReadFootplateSection(const char*& cursor, const char* end, float unitScale);
    void ReadSignalboxSection(const char*& cursor, const char* end, float unitScale);
    void ReadLightingSection(const char*& cursor, const char* end, float unitScale);

    cLibraryEntry* GetNextInFolder() const { return nextInFolder_; }
    void SetNextInFolder(cLibraryEntry* next) { nextInFolder_ = next; }

    // The file of a texture a model names: lower-cased, ".bmp" added when it
    // names neither ".bmp" nor ".tga", looked for beside the model file and
    // then in the program's Textures folder; the name itself when neither
    // holds it, or when it would reach outside them.
    static std::string FindTextureFile(const std::string& textureName, const std::string& modelPath);
    // Appends the file of a texture, found as above, and a line break unless
    // the list holds that line already.
    static void ListTextureFile(std::string& list, const std::string& textureName, const std::string& modelPath);

    // Where the compiled cache of this model lies: beside the model file
    // (below the cache folder for an installed program), named after the
    // model, made anew first when the model file is newer or the cache is
    // missing or of an older version.
    std::string CompileModelCache();
    // The compiled model, made first when needed. A cache that cannot be
    // read as it stands is deleted and made once more; nothing when that
    // one cannot be read either. `cacheFile`, when given, receives where the
    // cache read lies. A model that could not be compiled is not compiled
    // again until its file changes or its cache is discarded.
    std::optional<cModelCache> ReadCompiledModel(std::filesystem::path* cacheFile = nullptr);

    int hasHashTexture = 0;
    int isRoad = 0;
    int hasSecondCabPair = 0;
    // The cab view turns within [lookLimits[1], lookLimits[2]] radians
    // instead of half a radian either way.
    int hasLookRange = 0;
    std::array<float, 3> lookLimits{};
    std::array<std::array<float, 3>, CabSlotCount> cabPositions{};
    std::array<float, CabSlotCount> cabViewAngles{};
    int hasCab = 0;
    int interiorLighting = 0;
    int isLinear = 0;
    int flatShading = 0;
    int isTree = 0;
    int fitsGround = 0;
    int isLoco = 0;
    int isTender = 0;
    int rackOrCable = 0;
    // A "skin" texture id stored negated, a "defaultskin" one as it is.
    int skinTexture = 0;
    int hidden = 0;
    int hasFootplate = 0;
    int isQuickBuilding = 0;
    std::string numberText;
    std::array<int, 2> numberRange{};
    int brakeRate = 2;
    float bogieWheelbase = 0.0f;

private:
    // Hands a model read from the file of `reader` to the index entry of
    // its name, with its defaults completed.
    static void AdoptIntoIndex(cLibraryEntry& parsed, cLibraryEntry& reader);
    // Takes over a model read from this entry's file into a scratch entry.
    void Adopt(cLibraryEntry& parsed);
    // What a model without a weight or wheelbase of its own takes.
    void CompleteDefaults();
    void LoadIfNeeded();
    // The <control> lines that name cab controls, make moving controls and
    // gauges, and outline indicators.
    bool ReadControlLine(const char*& cursor, const char* end, float unitScale);
    void ReadPhysicsKeyword(const char*& cursor, const char* end, float unitScale, bool metric);

    // Made by the first <control> section that changes the cab controls;
    // most models have no cab.
    struct CabControls
    {
        CabControls();
        int count = 2;
        std::array<int, MaxControls> range;
        std::array<std::string, MaxControls> name;
    };
    struct LoadedContents
    {
        std::vector<std::pair<std::uint8_t, float>> parameters;
        cModelPartList parts;
        cModelPartList controlParts;
        std::unique_ptr<cXmlNode> soundSection;
        std::unique_ptr<cHeadlamp> headlamp;
        std::unique_ptr<cLampRecord> lamp;
        std::unique_ptr<std::vector<std::string>> names;
        std::array<float, 4> footplate{};
        std::unique_ptr<CabControls> controls;
        std::string composition;
        std::string description;
        std::string credit;
        std::string script;
    };
    // An entry without a record reads as one with an empty record.
    const LoadedContents& Contents() const { return contents_ ? *contents_ : NoContents(); }
    static const LoadedContents& NoContents();
    LoadedContents& EditContents();
    CabControls& EditControls();
    // Takes over the loaded contents of a model read into a scratch entry.
    void AdoptContents(LoadedContents& parsed);

    // As CompileModelCache; `compiled` tells whether it compiled now.
    std::string CompileModelCache(bool& compiled);

    std::unique_ptr<LoadedContents> contents_;
    std::unique_ptr<cModelObject> object_;
    // The modification time of the model file when its compilation last
    // failed; none while it has not failed.
    std::optional<std::int64_t> failedCompilation_;
    // Set while the box is being looked for, so that models placing each
    // other end the search.
    bool resolvingBox_ = false;
    std::string name_;
    std::string path_;
    int loaded_ = 0;
    float length_ = 0.0f;
    float wheelbase_ = 0.0f;
    float gauge_ = 1.435f;
    float maxSpeed_ = 0.0f;
    int massKg_ = 0;
    int powerKw_ = 0;
    int tractiveEffort_ = 0;
    cLibraryEntry* nextInFolder_ = nullptr;
};
