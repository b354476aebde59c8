#include "app/PartialSaves.h"

#include "app/DocumentSave.h"
#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "platform/core/ArchiveFile.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"

#include <optional>

namespace
{

// The element records consult the partial-save and merge flags; each command
// sets what it needs and leaves all three clear however it ends.
class LayoutFlags
{
public:
    LayoutFlags(bool fixedOnly, bool areaOnly, bool merging)
    {
        SaveFixedOnly = fixedOnly;
        SaveAreaOnly = areaOnly;
        MergingLayout = merging;
    }
    ~LayoutFlags() { SaveFixedOnly = SaveAreaOnly = MergingLayout = false; }
    LayoutFlags(const LayoutFlags&) = delete;
    LayoutFlags& operator=(const LayoutFlags&) = delete;
};

// Writes the layout, as the flags in force shape it, to a new file beside
// `path` that then replaces it. The file is not the layout being edited, so
// that layout's autosave stays for its recovery.
bool WritePartialLayout(cTrackDoc& document, const std::string& path)
{
    if (RefuseDifferentialFileName(path))
    {
        return false;
    }
    std::string error;
    // A store with the autosave argument set leaves the autosave alone.
    if (platform::ReplaceWithArchive(
            path, [&](platform::Archive& archive) { document.SerializeLayout(archive, true, path); }, error))
    {
        return true;
    }
    // The error names the file.
    platform::ShowMessage("Failed to save the layout part.\n\n" + platform::FileNameInText(error),
                          platform::MessageButtons::Ok, platform::MessageIcon::Error);
    return false;
}

} // namespace

SaveAreaFields InitialSaveAreaFields(const std::optional<SelectedArea>& selected)
{
    if (selected)
    {
        return {selected->x1, selected->y2, selected->x2, selected->y1};
    }
    return {SaveAreaBounds[0], SaveAreaBounds[2], SaveAreaBounds[1], SaveAreaBounds[3]};
}

bool cTrackDoc::SaveArea(const SaveAreaFields& area)
{
    // Kept for the next call, also when it is refused.
    SaveAreaBounds[0] = area.xMin;
    SaveAreaBounds[1] = area.xMax;
    SaveAreaBounds[2] = area.yMin;
    SaveAreaBounds[3] = area.yMax;
    if (area.IsEmpty())
    {
        platform::ShowMessage("Area specified is empty");
        return false;
    }
    const std::optional<std::string> path =
        platform::CurrentHost().ChooseSaveFile(LayoutFileRequest("Save area as:"));
    if (!path)
    {
        return false;
    }
    const LayoutFlags flags(true, true, false);
    return WritePartialLayout(*this, *path);
}

void cTrackDoc::OnSaveFixedObjects()
{
    const std::optional<std::string> path =
        platform::CurrentHost().ChooseSaveFile(LayoutFileRequest("Save fixed objects only as:"));
    if (!path)
    {
        return;
    }
    const LayoutFlags flags(true, false, false);
    WritePartialLayout(*this, *path);
}

void cTrackDoc::OnMergeFile()
{
    if (const std::optional<std::string> path =
            platform::CurrentHost().ChooseOpenFile(LayoutFileRequest("Merge File")))
    {
        MergeFile(*path);
    }
}

bool cTrackDoc::MergeFile(const std::string& path)
{
    const LayoutFlags flags(false, false, true);
    std::optional<platform::Archive> archive;
    try
    {
        archive.emplace(platform::Archive::LoadFromFile(path));
    }
    catch (const platform::ArchiveError& failure)
    {
        platform::ShowMessage("Failed to merge the file.\n\n" + platform::FileNameInText(failure.what()),
                              platform::MessageButtons::Ok, platform::MessageIcon::Error);
        return false;
    }
    bool merged = false;
    try
    {
        merged = SerializeLayout(*archive, false);
    }
    catch (const platform::ArchiveError& failure)
    {
        // What was merged before the damage stays in the layout.
        SetModifiedFlag();
        platform::ShowMessage("The file could not be merged to its end.\n\n" +
                                  platform::FileNameInText(failure.what()),
                              platform::MessageButtons::Ok, platform::MessageIcon::Error);
        return false;
    }
    if (merged)
    {
        SetModifiedFlag();
    }
    return merged;
}
