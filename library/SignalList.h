#pragma once

#include "library/ModelPart.h"
#include "library/SignalLamp.h"
#include "library/TypeList.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

// One signal type: a ".sig" file under a "signals" folder (every model of
// the file feeds the one type), or a folder marker of the list. Besides its
// model, a type gives a signal its option codes, a script of its own and the
// lamp script that turns the signal's aspect into lamp colours and arm
// angles.
class cLibraryEntry;
class cModelObject;
class cModelObjectMaker;

class cSignalType : public cTypeListLinks<cSignalType>
{
public:
    cSignalType();
    ~cSignalType();
    cSignalType(const cSignalType&) = delete;
    cSignalType& operator=(const cSignalType&) = delete;

    static std::unique_ptr<cSignalType> FromFile(const std::filesystem::path& file);

    // Reads the type's file; a file that cannot be read is said once and
    // leaves the type without a name or lamps.
    void Load(const std::filesystem::path& file);
    // Reads keywords from the cursor until the end of the text or until a
    // "lamp" or "arm" section has been read.
    void ReadSignalModel(const char*& cursor, const char* end);
    // Lets go of the type's parts, so that a model can be read into it anew.
    void ClearParts() { parts_.Clear(); }

    // Appends the lamp scripts of the types placed in this one.
    void MergeComponentLampScripts();
    // The turning sense of the type's arms: that of its first arm with a
    // state that turns it, else of its component types; 0 when none turns.
    int ResolveComponents() const;
    // Appends "\r\n" and the file of every script the type's file includes
    // that the list does not hold yet: beside the type, else in the
    // program's scripts folder. Names that would reach outside those
    // folders, and files that are not there, are left out.
    void ListIncludedScripts(std::string& list) const;
    // For a layout package: appends "\r\n" and the file of every type
    // placed in this one (and in those, and so on) that the list does not
    // hold yet, with their textures into `textureList`.
    void ListComponentTypes(std::string& list, std::string& textureList) const;
    // Appends the files of the skin and part textures, each once.
    void ListTextureFiles(std::string& textureList) const;

    const std::string& GetName() const { return name_; }
    // As it stands: signals find their type by it, blanks and all.
    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetCredit() const { return credit_; }
    const std::string& GetFilePath() const { return path_; }
    const std::string& GetSetKinds() const { return setKinds_; }
    const std::string& GetClearKinds() const { return clearKinds_; }
    bool HasCabType() const { return cab_; }
    bool IsComponent() const { return component_; }
    int GetSkinTexture() const { return skinTexture_; }
    const cSignalLamp* GetLamps() const { return lamps_.get(); }
    const cModelPartList& GetParts() const { return parts_; }
    // Every signal of the type runs this with its own script.
    const std::string& GetScriptText() const { return scriptText_; }
    // The translated script blocks of the lamp sections, one after another.
    const std::string& GetLampScript() const { return lampScript_; }
    // The lamp script as the function the signal runs when its aspect
    // changes; empty when the type has no lamp script.
    std::string GetLampProgramText() const;
    // The body the type's file models, drawn from its compiled cache, which
    // is made first when missing or older than the file; none when it
    // cannot be made. See SignalTypeBody.cpp.
    cModelObject* GetObject(cModelObjectMaker& maker) const;

private:
    void ReadScript(const char*& cursor, const char* end);
    void IncludeScript(const std::string& name);
    void ReadInclude(const char*& cursor, const char* end, float unitScale);
    // A "fill" line or a "strip" section of the body, read by the model
    // reader into the type's parts; the cursor is left on its last byte.
    void ReadBodyPart(const char*& cursor, const char* end, float unitScale, bool strip);
    void ReadKind(const char*& cursor, const char* end, bool set);
    // False when the text ended inside the quoted name.
    bool ReadSkin(const char*& cursor, const char* end);
    int ResolveComponents(std::set<const cSignalType*>& visited) const;
    void ListComponentTypes(std::string& list, std::string& textureList,
                            std::set<const cSignalType*>& visited) const;

    std::string name_;
    std::string credit_;
    std::string path_;
    std::unique_ptr<cSignalLamp> lamps_;
    bool cab_ = false;
    bool component_ = false;
    std::string setKinds_;
    std::string clearKinds_;
    int skinTexture_ = 0;
    cModelPartList parts_;
    std::string scriptText_;
    std::string lampScript_;
    mutable std::unique_ptr<cLibraryEntry> body_;
};

// The signal types of the library: every ".sig" file below the "signals"
// folders of the program folder and its second root. Signals store their
// type by name, so the list keeps no table in the layout.
class cSignalList : public cTypeList<cSignalType>
{
public:
    // Scans the folders anew, then merges the component lamp scripts.
    void Load();
    // Grows with each load: whatever was kept by the address of a type, or
    // of a lamp definition a type owns, is stale once it changes.
    std::uint32_t GetGeneration() const { return generation_; }

    // The first entry of that name from the head, ignoring case; folder
    // markers are compared too.
    cSignalType* FindByName(const std::string& name) const;

private:
    std::uint32_t generation_ = 0;
};

// The program's signal type list.
extern cSignalList SignalTypeList;
