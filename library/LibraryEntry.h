#pragma once

#include "library/ModelPart.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class cXmlNode;

// One model of the library: one "name" section of a model file, with the
// header values the model reader sets, its named parameters and its parts.
// The flags are plain members: the reader sets them and every user of a
// model reads them.
class cLibraryEntry
{
public:
    static constexpr int CabSlotCount = 4;

    explicit cLibraryEntry(cLibraryEntry* nextInFolder = nullptr);
    ~cLibraryEntry();
    cLibraryEntry(const cLibraryEntry&) = delete;
    cLibraryEntry& operator=(const cLibraryEntry&) = delete;

    // Reads one model from the cursor with the program's model reader; stops
    // on "[end]" (leaving the cursor on it), NUL or the end of the text.
    void ParseModel(const char*& cursor, const char* end, bool geometry);

    const std::string& GetName() const { return name_; }
    // Trims blanks on both sides.
    void SetName(const std::string& name);
    const std::string& GetPath() const { return path_; }
    // Trims blanks and line ends on both sides.
    void SetPath(const std::string& path);
    const std::string& GetComposition() const { return composition_; }
    void SetComposition(const std::string& composition);
    const std::string& GetDescription() const { return description_; }
    void SetDescription(const std::string& description) { description_ = description; }
    const std::string& GetCredit() const { return credit_; }
    void SetCredit(const std::string& credit) { credit_ = credit; }

    bool IsLoaded() const { return loaded_ != 0; }
    void SetLoaded(bool loaded) { loaded_ = loaded ? 1 : 0; }

    float GetLength() const { return length_; }
    void SetLength(float length) { length_ = length; }
    float GetWheelbase() const { return wheelbase_; }
    void SetWheelbase(float wheelbase) { wheelbase_ = wheelbase; }
    float GetGauge() const { return gauge_; }
    void SetGauge(float gauge) { gauge_ = gauge; }
    float GetMaxSpeed() const { return maxSpeed_; }
    void SetMaxSpeed(float metresPerSecond) { maxSpeed_ = metresPerSecond; }
    int GetMassKG() const { return massKg_; }
    void SetWeight(int kilograms) { massKg_ = kilograms; }
    int GetPowerKW() const { return powerKw_; }
    void SetPower(int kilowatts) { powerKw_ = kilowatts; }
    int GetTractiveEffort() const { return tractiveEffort_; }
    void SetTractiveEffort(int kiloNewtons) { tractiveEffort_ = kiloNewtons; }
    bool IsTender() const { return isTender != 0; }
    void SetLoco() { isLoco = 1; }
    void SetTender() { isTender = 1; }

    // Cab slot n, n in 0 .. 3; out of range gives the origin.
    void GetCabPoint(int n, float& x, float& y, float& z) const;

    // The value stored under a one-byte key, or `fallback`.
    float GetParam(std::uint8_t key, float fallback) const;
    // Truncated to int; 0 when the key is absent.
    int GetParamInt(std::uint8_t key) const;
    void SetParam(std::uint8_t key, float value);

    // Cab controls go to their own list; every other part to the front of
    // the main list.
    void AddControlPart(std::unique_ptr<cModelPart> part);
    cModelPart* GetFirstPart() const { return parts_.First(); }
    const cModelPartList& GetParts() const { return parts_; }
    const cModelPartList& GetControlParts() const { return controlParts_; }

    const cXmlNode* GetSoundSection() const { return soundSection_.get(); }
    void SetSoundSection(std::unique_ptr<cXmlNode> section);

    const std::string& GetScript() const { return script_; }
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

    int hasHashTexture = 0;
    int isRoad = 0;
    int hasSecondCabPair = 0;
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
    std::string numberText;
    std::array<int, 2> numberRange{};
    int brakeRate = 2;
    float bogieWheelbase = 0.0f;

private:
    std::vector<std::pair<std::uint8_t, float>> parameters_;
    cModelPartList parts_;
    cModelPartList controlParts_;
    std::unique_ptr<cXmlNode> soundSection_;
    std::string name_;
    std::string path_;
    std::string composition_;
    std::string description_;
    std::string credit_;
    std::string script_;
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
