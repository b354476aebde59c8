/*
 * Finds a help file in the program folder and starts the desktop's viewer on it, or reports the
 * path it could not open.
 */
#include "ui/gui/HelpFile.h"

#include "common/ProgramFolder.h"
#include "platform/core/Host.h"
#include "platform/proc/Process.h"

#include <filesystem>

void ShowHelpFile(const std::string& fileName)
{
    const std::filesystem::path file = std::filesystem::path(GetProgramFolder()) / fileName;
    // With an empty folder the path would be relative and looked up in the current folder.
    if (GetProgramFolder().empty() || !std::filesystem::is_regular_file(file))
    {
        platform::ShowMessage("Can't open file " + file.string());
        return;
    }
    // The desktop's own opener picks the viewer; no shell sees the path.
    platform::ProcessOptions options;
    options.hidden = true;
    // The program carries on while the viewer is open.
    options.wait = false;
    platform::StartProcess({"xdg-open", file.string()}, options);
}
