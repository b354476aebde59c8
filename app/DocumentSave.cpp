#include "app/DocumentSave.h"

#include "app/LayoutFile.h"
#include "app/LayoutGlobals.h"
#include "app/ProgramSettings.h"
#include "app/ScriptOutput.h"
#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "common/StatusText.h"
#include "platform/core/ArchiveFile.h"
#include "platform/core/Clock.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"
#include "script/LayoutScript.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

namespace
{

constexpr std::string_view AutosaveExtension = ".auto";

// Autosaves are more than this many seconds apart.
constexpr std::uint32_t AutosaveInterval = 300;

// Backup numbers have three digits.
constexpr int MaxBackups = 1000;

// Seconds of system run time, from the millisecond tick, which wraps.
std::uint32_t RunTimeSeconds()
{
    return platform::CurrentClock().TickCount() / 1000;
}

std::uint32_t SecondsSince(std::uint32_t earlier, std::uint32_t now)
{
    // The second count starts again at 0 when the tick wraps.
    constexpr std::uint32_t SecondsPerWrap = 0xFFFFFFFFu / 1000 + 1;
    return now >= earlier ? now - earlier : now + (SecondsPerWrap - earlier);
}

// The previous file becomes backup 0 and each backup moves one number up;
// the one at the last number is dropped. The file itself stays where it is
// until the new layout replaces it. Failures are passed over: a missing
// backup costs nothing the new save needs.
void KeepBackups(const std::string& path, int count)
{
    count = std::min(count, MaxBackups);
    if (count <= 0)
    {
        return;
    }
    std::error_code ignored;
    for (int number = count - 1; number >= 1; --number)
    {
        std::filesystem::remove(BackupPath(path, number), ignored);
        std::filesystem::rename(BackupPath(path, number - 1), BackupPath(path, number), ignored);
    }
    std::filesystem::remove(BackupPath(path, 0), ignored);
    std::filesystem::copy_file(path, BackupPath(path, 0), ignored);
}

// Writes the layout to a new file beside `path` and answers that file's
// path; empty, with `error` set and nothing left behind, when it failed.
std::filesystem::path WriteBeside(cTrackDoc& document, const std::string& path, std::string& error)
{
    // The autosave stays until the layout has replaced the file.
    return platform::WriteArchiveBeside(
        path, [&](platform::Archive& archive) { document.SerializeLayout(archive, true, path); }, error);
}

} // namespace

std::string AutosavePathFor(const std::string& layoutPath)
{
    if (!layoutPath.empty())
    {
        return layoutPath + std::string(AutosaveExtension);
    }
    const std::string folder = GetProgramFolder();
    return folder.empty() ? std::string() : (std::filesystem::path(folder) / "autosave.trk3").string();
}

bool IsAutosavePath(const std::string& path)
{
    const bool autoExtension = path.size() > AutosaveExtension.size() &&
                               path.compare(path.size() - AutosaveExtension.size(), AutosaveExtension.size(),
                                            AutosaveExtension) == 0;
    return autoExtension || path == AutosavePathFor("");
}

std::string BackupPath(const std::string& path, int number)
{
    return platform::Format("%s.%03d", path.c_str(), number);
}

void DeleteSupersededAutosave()
{
    platform::SettingsStore& settings = platform::ProgramSettingsStore();
    const std::string autosave = settings.GetString("autosave", "autosave", "");
    settings.SetString("autosave", "autosave", "");
    // The setting names a file, so only what autosaves write is ever deleted.
    if (!autosave.empty() && IsAutosavePath(autosave))
    {
        std::error_code ignored;
        std::filesystem::remove(autosave, ignored);
    }
}

platform::FileDialogRequest LayoutFileRequest(const std::string& title)
{
    platform::FileDialogRequest request;
    request.title = title;
    request.filter = "Vireon Layouts (*.trk3)|*.trk3";
    request.defaultExtension = "trk3";
    request.startFolder = LayoutsFolder();
    return request;
}

bool RefuseDifferentialFileName(const std::string& path)
{
    if (!IsDifferentialFilePath(path))
    {
        return false;
    }
    platform::ShowMessage("A layout cannot be saved as a differential file (\".trkd\").\n"
                          "Please save it under a name ending in \".trk3\".",
                          platform::MessageButtons::Ok, platform::MessageIcon::Warning);
    return true;
}

bool cTrackDoc::SaveLayout(const std::string& path)
{
    if (RefuseDifferentialFileName(path))
    {
        return false;
    }
    SaveAreaBounds[0] = 0.0f;
    SaveAreaBounds[1] = 9999999.0f;
    SaveAreaBounds[2] = 0.0f;
    SaveAreaBounds[3] = 9999999.0f;

    std::string error;
    const std::filesystem::path written = WriteBeside(*this, path, error);
    if (!written.empty())
    {
        KeepBackups(path, ProgramSettings.Backups);
        if (platform::CommitReplacement(written, path, &error))
        {
            if (!temporary_)
            {
                DeleteSupersededAutosave();
                autosavePath_.clear();
            }
            pathName_ = path;
            SetModifiedFlag(false);
            return true;
        }
    }
    platform::ShowMessage("Failed to save document.\n\n" + platform::FileNameInText(error),
                          platform::MessageButtons::Ok, platform::MessageIcon::Error);
    return false;
}

bool cTrackDoc::OpenLayout(const std::string& path, AfterFailedOpen after)
{
    const bool programEnds = after == AfterFailedOpen::ProgramEnds;
    const auto report = [](const std::string& text)
    { platform::ShowMessage(text, platform::MessageButtons::Ok, platform::MessageIcon::Error); };

    std::optional<platform::Archive> archive;
    try
    {
        archive.emplace(platform::Archive::LoadFromFile(path));
    }
    catch (const platform::ArchiveError& failure)
    {
        // Nothing has been read: the open layout stays as it is.
        report((programEnds ? "The layout could not be opened, so Vireon ends.\n\n"
                            : "Failed to open document.\n\n") +
               platform::FileNameInText(failure.what()));
        return false;
    }

    // A load that stops part way leaves the status bar at what it was
    // reading; the message pane goes back to its idle text.
    const auto showIdle = [] { platform::CurrentHost().SetStatusText(0, "Ready"); };
    bool opened = false;
    try
    {
        opened = SerializeLayout(*archive, false);
    }
    catch (const platform::ArchiveError& failure)
    {
        showIdle();
        report(std::string("The file is not a layout or is damaged, so ") +
               (programEnds ? "Vireon ends." : "a new layout has been started.") + "\n\n" +
               platform::FileNameInText(failure.what()));
        pathName_.clear();
        SetModifiedFlag(false);
        return false;
    }
    if (!opened)
    {
        showIdle();
        // A differential file leaves the layout as it was; a refused layout
        // leaves a new one, which must not be saved over any file.
        if (!IsDifferentialFilePath(path))
        {
            pathName_.clear();
            SetModifiedFlag(false);
        }
        // The reason has been shown; what follows it has not.
        if (programEnds)
        {
            report("The layout was not opened, so Vireon ends.");
        }
        return false;
    }
    pathName_ = path;
    SetModifiedFlag(false);
    return true;
}

bool cTrackDoc::SaveModified()
{
    if (!IsModified())
    {
        DiscardAutosave();
        return true;
    }
    const std::string title = pathName_.empty() ? std::string("Untitled") : platform::FileNameOf(pathName_);
    const platform::MessageAnswer answer =
        platform::ShowMessage("Save changes to " + platform::FileNameInText(title) + "?",
                              platform::MessageButtons::YesNoCancel, platform::MessageIcon::Warning);
    if (answer == platform::MessageAnswer::Cancel)
    {
        return false;
    }
    if (answer == platform::MessageAnswer::No)
    {
        DiscardAutosave();
        return true;
    }
    std::string path = pathName_;
    if (path.empty())
    {
        platform::FileDialogRequest request = LayoutFileRequest("Save As");
        request.fileName = "Untitled.trk3";
        const std::optional<std::string> chosen = platform::CurrentHost().ChooseSaveFile(request);
        if (!chosen)
        {
            return false;
        }
        path = *chosen;
    }
    return SaveLayout(path);
}

void cTrackDoc::AutoSave()
{
    if (SecondsSince(lastAutosaveSecond_, RunTimeSeconds()) <= AutosaveInterval)
    {
        return;
    }
    const std::string target = AutosavePathFor(pathName_);
    if (!target.empty())
    {
        platform::ProgramSettingsStore().SetString("autosave", "autosave", target);
        autosavePath_ = target;
        std::string error;
        const std::filesystem::path written = WriteBeside(*this, target, error);
        if (written.empty() || !platform::CommitReplacement(written, target, &error))
        {
            ShowStatus("Autosave failed: " + platform::FileNameInText(error));
        }
    }
    // Also after a failure, so that the next try waits its turn.
    lastAutosaveSecond_ = RunTimeSeconds();
}

void cTrackDoc::DiscardAutosave()
{
    if (autosavePath_.empty())
    {
        return;
    }
    platform::SettingsStore& settings = platform::ProgramSettingsStore();
    if (settings.GetString("autosave", "autosave", "") == autosavePath_)
    {
        settings.SetString("autosave", "autosave", "");
    }
    std::error_code ignored;
    std::filesystem::remove(std::exchange(autosavePath_, {}), ignored);
}

void cTrackDoc::ForceAutoSave()
{
    lastAutosaveSecond_ = 0;
    AutoSave();
}

void cTrackDoc::SetDocumentScript(const std::string& text)
{
    scriptText_ = text;
    script_.reset();
    if (text.empty())
    {
        return;
    }
    std::unique_ptr<LayoutScript> script = MakeScript("Document");
    script->Load(text);
    script_ = std::move(script);
}

void cTrackDoc::AddMacroMenu(MacroMenu& menu, MacroPathTable& paths, int& count)
{
    if (script_)
        script_->AddMacroMenu(menu, paths, count);
}

void cTrackDoc::EditDocumentScript()
{
    OpenScriptEditor(scriptEditor_, {.document = this}, scriptText_);
}

void cTrackDoc::EditDutyDiagrams()
{
    OpenScriptEditor(dutyDiagramEditor_, {.document = this, .diagramMode = true}, dutyDiagrams_);
}

void cTrackDoc::SetDiagramText(const std::string& text)
{
    dutyDiagrams_ = text;
    SetModifiedFlag();
}

void cTrackDoc::LoadScriptFile(const std::string& path)
{
    if (path.compare(0, 5, "\\doc\\") == 0)
    {
        if (script_)
        {
            script_->RunMacro(path);
        }
        RunQueuedLayoutCommands();
        return;
    }
    // A file that cannot be read is reported as the script loader reports
    // an include it cannot open, rather than run as an empty script.
    std::error_code error;
    std::ifstream file;
    if (std::filesystem::is_regular_file(path, error))
    {
        file.open(path, std::ios::binary);
    }
    std::string text;
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        text += line;
        text += '\n';
    }
    if (!file.is_open() || file.bad())
    {
        AppendScriptOutput("Cannot open script file: " + platform::FileNameInText(path) + "\r\n");
        return;
    }
    MakeScript("")->Load(text);
    RunQueuedLayoutCommands();
}
