#pragma once

#include <optional>
#include <string>

class cLibraryEntry;

// Vireon and the model editor read the same files; the editor's preview
// takes a few keywords differently and knows some of its own.
enum class ModelDialect
{
    Vireon,
    Modelsmithy,
};

// What a model can ask of the rest of the library while it is read.
class cModelReaderServices
{
public:
    virtual ~cModelReaderServices() = default;

    // The wheelbase of the stock model `name`, loading its header when need
    // be; nothing when no index holds it.
    virtual std::optional<float> FindBogieWheelbase(const std::string& name);
    // Reads the lamp section that follows "lamp" into the entry. Without a
    // signal-definition reader the section is kept as it stands up to "[end]".
    virtual void ReadLampSection(cLibraryEntry& entry, const char*& cursor, const char* end, float unitScale);
};

// The model reader. Its float mode and gloss carry from one keyword to the
// next within a model and are reset when the next starts; its credit text
// carries from model to model until the file loader clears it. Models are
// therefore read one at a time per reader.
class cModelReader
{
public:
    explicit cModelReader(ModelDialect dialect = ModelDialect::Vireon);

    ModelDialect GetDialect() const { return dialect_; }
    // Not owned; null gives the default services.
    void SetServices(cModelReaderServices* services) { services_ = services; }
    cModelReaderServices& GetServices();

    // Reads one model from the cursor into the entry, with the geometry
    // keywords or the header alone ("linear" turns geometry on for the rest
    // of the model). Stops on "[end]", leaving the cursor on it, or at NUL or
    // the end of the text.
    void ParseModel(cLibraryEntry& entry, const char*& cursor, const char* end, bool geometry);

    bool IsFloatMode() const { return floatMode_; }
    void SetFloatMode(bool on) { floatMode_ = on; }
    float GetGloss() const { return gloss_; }
    void SetGloss(float gloss) { gloss_ = gloss; }
    const std::string& GetCredit() const { return credit_; }
    void SetCredit(const std::string& credit) { credit_ = credit; }
    void ClearCredit() { credit_.clear(); }

private:
    ModelDialect dialect_;
    cModelReaderServices* services_ = nullptr;
    bool floatMode_ = false;
    float gloss_ = 0.0f;
    std::string credit_;
};

// Vireon's reader.
cModelReader& TheModelReader();
