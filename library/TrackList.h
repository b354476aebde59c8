#pragma once

#include "library/LibraryEntry.h"
#include "library/TypeList.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform
{
class Archive;
}

// One track type: a ".stt" file under a "Track" folder (the whole file is
// one type), or a folder marker of the list.
class cTrackType : public cLibraryEntry, public cTypeListLinks<cTrackType>
{
public:
    cTrackType();

    static std::unique_ptr<cTrackType> FromFile(const std::filesystem::path& file);

    // Reads the type's file; a file that cannot be read is said once and
    // leaves the type without a name.
    void LoadTrackType(const std::filesystem::path& file);
    // The keywords of a type file, from the cursor to the end of the text.
    void ReadTrackType(const char*& cursor, const char* end);

    // Polygons and components turned by a negative angle (">N") are left
    // out; every other part goes to the head of the parts.
    void AddPart(std::unique_ptr<cModelPart> part);

    // A "cable" type: what runs on it is hauled along the straight chord
    // between the nodes, not along the curve.
    bool IsCable() const;

    // ";id;" for every id that names this type in the layout being read.
    const std::string& GetSavedIds() const { return savedIds_; }
    void AddSavedId(std::int32_t id);
    void ResetSavedIds() { savedIds_.clear(); }

    bool Is3D() const { return is3D_; }
    const std::string& GetSwitchToeName() const { return switchToeName_; }
    const std::string& GetSwitchBarName() const { return switchBarName_; }
    const std::string& GetLeftWingRailName() const { return leftWingRailName_; }
    const std::string& GetRightWingRailName() const { return rightWingRailName_; }
    const std::string& GetSleeperModelName() const { return sleeperModelName_; }
    const std::string& Get3DTrackTypeName() const { return trackType3DName_; }
    // Metres between sleeper models; 0 when the file gives none.
    float GetSleeperSpacing() const { return sleeperSpacing_; }

    // The scenery model of a name, as the layout's scenery types know it;
    // null when there is none.
    using SceneryModelFinder = std::function<cLibraryEntry*(const std::string& name)>;
    // The models placed at points and along the track. A model once found
    // is kept; a name not found is looked for again at the next request.
    cLibraryEntry* GetLeftWingRailModel(const SceneryModelFinder& find);
    cLibraryEntry* GetRightWingRailModel(const SceneryModelFinder& find);
    cLibraryEntry* GetSleeperModel(const SceneryModelFinder& find);
    // The models kept are looked for again at the next request: the scenery
    // index let go of the entries they were.
    void ForgetSceneryModels();
    // The track type drawn in 3D for this one, or this one itself.
    cTrackType* Get3DTrackType();

    // For a layout package: the scenery models of the switch bar, switch
    // toe and wing rails as "name<TAB>path" lines, each once, with the
    // textures and models they use in turn, then the models the type
    // includes along the track. Sleepers and the 3D type are not listed.
    void ListUsedModels(std::string& list, std::string& textureList);

private:
    void ReadTrackSection(const char*& cursor, const char* end, float unitScale);
    // False when the text ended inside the quoted name.
    bool ReadSkin(const char*& cursor, const char* end);
    void ReadInclude(const char*& cursor, const char* end, float unitScale);

    std::string savedIds_;
    bool is3D_ = false;
    cLibraryEntry* leftWingRailModel_ = nullptr;
    cLibraryEntry* rightWingRailModel_ = nullptr;
    cLibraryEntry* sleeperModel_ = nullptr;
    cTrackType* trackType3D_ = nullptr;
    std::string switchToeName_;
    std::string switchBarName_;
    std::string rightWingRailName_;
    std::string leftWingRailName_;
    std::string sleeperModelName_;
    std::string trackType3DName_;
    float sleeperSpacing_ = 0.0f;
};

// The track types of the library, built as the overhead line list is but
// without a "no type" entry; the default type is the one named "Concrete".
class cTrackList : public cTypeList<cTrackType>
{
public:
    // Scans the "Track" folders of the program folder and its second root
    // anew.
    void Load();

    cTrackType* FindByName(const std::string& name) const { return FindType(name); }
    // The first type in list order whose gauge (metres) is exactly this.
    cTrackType* FindByGauge(float gauge) const;

    // This run's id of the type a layout stored under `id`; 0 when the
    // layout's table named no type of the list. Ids of 0 or less stay.
    std::int32_t TranslateId(std::int32_t id) const;
    void ResetSavedIds();
    // Every type forgets the scenery models it found (see
    // cTrackType::ForgetSceneryModels).
    void ForgetSceneryModels();
    // Forgets what a layout's table set: no saved ids, and the list's own
    // default type ("Concrete").
    void ForgetLayoutTable();

    // The layout's table: the default id, then (id, name) for every type,
    // ended by -1. Names are stored without ".3D" and matched without it, so
    // a type named "X.3D" finds its links again.
    void Serialize(platform::Archive& archive);
};

// The program's track type list.
extern cTrackList TrackTypeList;
