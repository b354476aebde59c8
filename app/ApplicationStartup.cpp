/*
 * Sorts the command line into a file name and switches, then prepares the program's global state
 * and makes or opens the first document. The parsed CommandLine feeds both the choice of edition
 * and the choice of document, whose results stay in CadetMode, CadetStockAvailable and
 * PendingPackagePath. Shut-down unloads the extension module before it writes the settings.
 */
#include "app/ApplicationStartup.h"

#include "app/ApplicationVersion.h"
#include "app/LayoutGlobals.h"
#include "app/ProgramSettings.h"
#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "common/ProgramLog.h"

#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"
#include "trains/ExtensionModule.h"

#include <ctime>
#include <filesystem>
#include <system_error>

bool CadetStockAvailable = false;
std::string PendingPackagePath;

namespace
{

bool IsSwitch(const std::string& argument)
{
    // A lone "-" or "/" is too short to be a switch and so counts as a file name.
    if (argument.size() < 2)
        return false;
    if (argument.front() == '-')
        return true;
    // "/cadet" has no second separator and is a switch; "/home/a.trk3" has one and is a file name.
    return argument.front() == '/' && argument.find_first_of("/\\", 1) == std::string::npos;
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const std::string_view end(suffix);
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::filesystem::path& startFolder)
{
    CommandLine commandLine;
    for (const std::string& argument : arguments)
    {
        if (IsSwitch(argument))
            commandLine.switches.push_back(argument);
        else if (commandLine.fileName.empty())
            commandLine.fileName = (startFolder / argument).lexically_normal().string();
    }
    return commandLine;
}

void BeginStartup()
{
    SetProgramFolderCurrent();
    platform::ProgramRandom().Seed(static_cast<std::uint32_t>(std::time(nullptr)));
    // The store must be open before ReadProgramVersion, which writes the version into it.
    platform::OpenProgramSettings("Vireon");
    ReadProgramVersion();
    LoadSettings();
    // The log keeps the runs before this one (a crash's trace among them);
    // this line says where this run begins and which build wrote what follows.
    if (LoggingEnabled())
        AppendLog("Vireon " + ProgramFileVersion + " started");
    LoadExtensionModule();
}

void ApplyReducedEdition(const CommandLine& commandLine)
{
    CadetMode = false;
    for (const std::string& argument : commandLine.switches)
    {
        const std::string lowered = platform::ToLower(argument);
        // "/cadet" may stand anywhere in the switch, while "--cadet" must be the whole of it.
        if (lowered.find("/cadet") != std::string::npos || lowered == "--cadet")
            CadetMode = true;
    }
    const auto stockList = platform::ResolveUnder(platform::ProgramFolder(), "Cadet\\Stock.xml");
    std::error_code error;
    // With the error code passed, a failed lookup gives false instead of throwing.
    CadetStockAvailable = stockList && std::filesystem::is_regular_file(*stockList, error);
    if (!CadetStockAvailable)
        CadetMode = false;
}

bool OpenFirstDocument(cTrackDoc& document, const CommandLine& commandLine)
{
    const std::string lowered = platform::ToLower(commandLine.fileName);
    if (EndsWith(lowered, ".trp"))
    {
        PendingPackagePath = lowered;
        return document.OnNewDocument();
    }
    PendingPackagePath.clear();
    if (commandLine.fileName.empty())
        return document.OnNewDocument();
    // The name goes in as typed; the lowered copy serves the suffix test and the package path.
    return document.OpenLayout(commandLine.fileName, cTrackDoc::AfterFailedOpen::ProgramEnds);
}

void EndProgram()
{
    UnloadExtensionModule();
    SaveSettings();
}
