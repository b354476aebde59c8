#include "app/AutosaveRecovery.h"

#include "app/TrackDoc.h"

#include "platform/core/FileTimes.h"
#include "platform/core/Host.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"

#include <cstdint>
#include <string>

namespace
{

constexpr std::string_view AutoMark = ".auto";

// The layout an autosave was written for: its path without the ".auto" at
// its end, also when an autosave of an autosave has more than one. A ".auto"
// inside the name belongs to the layout's own name and stays. The program
// folder's "autosave.trk3" ends in none and so is its own layout, never newer
// than itself.
std::string LayoutPathOf(std::string autosave)
{
    while (autosave.ends_with(AutoMark))
        autosave.resize(autosave.size() - AutoMark.size());
    return autosave;
}

// A missing file counts as the oldest.
std::int64_t ModificationTime(const std::string& path)
{
    return platform::FileModificationTime(path).value_or(0);
}

} // namespace

bool OfferAutosaveRecovery(cTrackDoc& document)
{
    platform::SettingsStore& settings = platform::ProgramSettingsStore();
    const std::string autosave = settings.GetString("autosave", "autosave", "");
    if (autosave.empty())
        return false;
    settings.SetString("autosave", "autosave", "");

    const std::string layout = LayoutPathOf(autosave);
    if (ModificationTime(autosave) <= ModificationTime(layout))
        return false;
    const platform::MessageAnswer answer =
        platform::CurrentHost().ShowMessage("Recover: " + platform::FileNameInText(autosave) + "?",
                                            "There is a recovery file for the last layout used",
                                            platform::MessageButtons::YesNo, platform::MessageIcon::Question);
    if (answer != platform::MessageAnswer::Yes)
        return false;
    return document.RecoverAutosave(autosave, layout);
}

bool cTrackDoc::RecoverAutosave(const std::string& autosavePath, const std::string& layoutPath)
{
    if (!OpenLayout(autosavePath))
        return false;
    pathName_ = layoutPath;
    SetModifiedFlag();
    autosavePath_ = autosavePath;
    platform::ProgramSettingsStore().SetString("autosave", "autosave", autosavePath);
    return true;
}
