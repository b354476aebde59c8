/*
 * Keeps a file history, its menu and the stored settings in step. LoadRecentFiles fills the
 * history from the settings; AddRecentFile puts a path in front and writes the list back.
 */
#include "platform/gui/RecentFiles.h"

#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"
#include "platform/gui/WxText.h"

#include <wx/filehistory.h>
#include <wx/menu.h>

namespace platform {

namespace {

constexpr const char* RecentSection = "Recent File List";

} // namespace

std::unique_ptr<wxFileHistory> LoadRecentFiles(wxMenu& menu, int count)
{
    auto history = std::make_unique<wxFileHistory>(count);
    history->UseMenu(&menu);
    const SettingsStore& store = ProgramSettingsStore();
    // Read from the oldest up, since each file added goes to the front: with a count of 3, reading
    // File3, File2, File1 leaves File1 on top.
    for (int i = count; i >= 1; --i)
    {
        const std::string path = store.GetString(RecentSection, Format("File%d", i), "");
        if (!path.empty())
            history->AddFileToHistory(PathToWx(path));
    }
    return history;
}

void AddRecentFile(wxFileHistory& history, const std::string& path)
{
    history.AddFileToHistory(PathToWx(path));
    SettingsStore& store = ProgramSettingsStore();
    // One new path shifts the others, so the whole list is written again.
    const std::vector<std::string> files = RecentFilePaths(history);
    for (std::size_t i = 0; i < files.size(); ++i)
        store.SetString(RecentSection, Format("File%zu", i + 1), files[i]);
}

std::vector<std::string> RecentFilePaths(const wxFileHistory& history)
{
    std::vector<std::string> files;
    for (std::size_t i = 0; i < history.GetCount(); ++i)
        files.push_back(PathFromWx(history.GetHistoryFile(i)));
    return files;
}

} // namespace platform
