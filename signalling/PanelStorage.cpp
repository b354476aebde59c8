/*
 * Stores a panel in a layout archive and carries single panels between layouts in files of their
 * own. Both ways go through Serialize, which writes and reads the fields in one fixed order. Only
 * its reading half looks at the global LayoutFileVersion, so whoever loads must have set that
 * first. Export puts the current version in front of the panel data; Import reads it back, uses it
 * for the length of the read and restores the panel if an ArchiveError is thrown.
 */
#include "signalling/Panel.h"

#include "app/LayoutGlobals.h"
#include "app/LayoutVersion.h"
#include "platform/core/Archive.h"
#include "platform/core/ArchiveFile.h"
#include "platform/core/Strings.h"
#include "script/LayoutScript.h"

namespace
{

// Restores the file version of the layout being worked on when an exported
// panel has been read with its own.
class FileVersionScope
{
public:
    FileVersionScope() : saved_(LayoutFileVersion) {}
    ~FileVersionScope() { LayoutFileVersion = saved_; }
    FileVersionScope(const FileVersionScope&) = delete;
    FileVersionScope& operator=(const FileVersionScope&) = delete;

private:
    std::int16_t saved_;
};

} // namespace

void cPanel::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        archive << name_ << orientation_ << overlayBitmap_ << originX_ << originY_ << scriptText_;
        if (!scriptText_.empty())
        {
            // The reader expects variables after any text that is not empty, so a panel with text
            // but no script still writes a byte in their place.
            if (script_)
                script_->SerializeVariables(archive);
            else
                archive << std::uint8_t{0};
        }
        archive << static_cast<std::int32_t>(elements_.size());
        for (const std::unique_ptr<cPanelElement>& element : elements_)
            element->Serialize(archive, document_);
        return;
    }

    const int version = LayoutFileVersion;
    archive >> name_ >> orientation_;
    if (version >= LayoutVersion::PanelOverlayBitmap)
        archive >> overlayBitmap_;
    archive >> originX_ >> originY_;
    if (version < LayoutVersion::PanelScript)
        LoadScript({});
    else
    {
        std::string text;
        archive >> text;
        LoadScript(text);
        if (!text.empty())
        {
            if (script_)
                script_->SerializeVariables(archive);
            else
                throw platform::ArchiveError("Panel: no script to read the variables into");
        }
    }
    std::int32_t count = 0;
    archive >> count;
    for (std::int32_t index = 0; index < count; ++index)
    {
        std::uint8_t kind = 0;
        archive >> kind;
        auto element = std::make_unique<cPanelElement>(this, static_cast<cPanelElement::Kind>(kind));
        bool resolved = false;
        try
        {
            resolved = element->Serialize(archive, document_);
        }
        catch (...)
        {
            // Elements read earlier may be tied to this one, which dies with the throw, so they
            // are told to unmerge while it still exists.
            for (const std::unique_ptr<cPanelElement>& other : elements_)
                other->Unmerge(element.get());
            throw;
        }
        if (resolved)
        {
            AddElement(std::move(element));
        }
        else
        {
            for (const std::unique_ptr<cPanelElement>& other : elements_)
                other->Unmerge(element.get());
        }
    }
    ComputeExtent();
}

bool cPanel::Export(const std::filesystem::path& path, std::string& error)
{
    return platform::ReplaceWithArchive(
        path,
        [this](platform::Archive& archive)
        {
            archive << CurrentLayoutFileVersion;
            Serialize(archive);
        },
        error);
}

bool cPanel::Import(const std::filesystem::path& path, std::string& error)
{
    const std::string name = name_;
    const std::int32_t orientation = orientation_;
    const std::string overlayBitmap = overlayBitmap_;
    const float originX = originX_;
    const float originY = originY_;
    std::string scriptText = scriptText_;
    // The old script is held here, out of reach of LoadScript, so that a failed read can give it
    // back.
    std::unique_ptr<LayoutScript> script = std::move(script_);
    const std::size_t kept = elements_.size();
    try
    {
        // Declared inside the try block, so the layout's own version is back before the handler
        // and the rollback below it run.
        FileVersionScope versionScope;
        platform::Archive archive = platform::Archive::LoadFromFile(path);
        std::uint16_t version = 0;
        archive >> version;
        // Read with gates of a version it was not written in, the rest of
        // the file would be taken for other fields.
        if (version < LayoutVersion::OldestReadable || version > CurrentLayoutFileVersion)
            throw platform::ArchiveError("Panel loading error: the file is of version " + std::to_string(version) +
                                         ", which this program does not read");
        LayoutFileVersion = static_cast<std::int16_t>(version);
        Serialize(archive);
        // The script was made before the elements were read: the signals
        // they show learn of it only now.
        RegisterWithSignals();
        return true;
    }
    catch (const platform::ArchiveError& failure)
    {
        error = failure.what();
    }
    // Import adds to the elements already there, so only those past the old count go, taken from
    // the back. With 5 kept and 3 read before the failure, the sizes 8, 7 and 6 each lose their
    // last element and 5 ends the loop.
    while (elements_.size() > kept)
        DeleteElement(elements_.back().get());
    name_ = name;
    orientation_ = orientation;
    overlayBitmap_ = overlayBitmap;
    originX_ = originX;
    originY_ = originY;
    scriptText_ = std::move(scriptText);
    script_ = std::move(script);
    ComputeExtent();
    return false;
}
