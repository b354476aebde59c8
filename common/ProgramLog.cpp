/*
 * Chooses where the log file lies and forwards lines to the shared platform::ProgramLog().
 * SetLoggingEnabled works out the path and sets it; the trace functions test LoggingEnabled,
 * format a line and pass it through LogDiagnostic to AppendLog.
 */
#include "common/ProgramLog.h"

#include "platform/core/LogFile.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"

#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace
{

std::string ExecutableName()
{
    std::error_code error;
    // The link names the running binary however the program was started; the fixed name below
    // serves when it cannot be read.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.filename().empty())
        return "vireon";
    return executable.filename().string();
}

// $XDG_STATE_HOME/Tallowind, with ~/.local/state for an unset or relative
// XDG_STATE_HOME; empty when neither is known.
std::filesystem::path StateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    // Testing the first character rejects an empty value as well as a relative one.
    if (state != nullptr && state[0] == '/')
        return std::filesystem::path(state) / "Tallowind";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".local" / "state" / "Tallowind";
    return {};
}

} // namespace

std::filesystem::path ProgramLogPath()
{
    const std::filesystem::path folder = platform::ProgramFolder();
    if (!folder.is_absolute())
        return {};
    const std::string name = ExecutableName() + ".LOG";
    // An installed program's folder is not the user's to write: its log goes
    // to the user's state folder instead, which is made on the way.
    if (::access(folder.c_str(), W_OK) == 0)
        return folder / name;
    const std::filesystem::path state = StateFolder();
    if (state.empty())
        return {};
    std::error_code ignored;
    // A failure here is not reported; the path is returned all the same.
    std::filesystem::create_directories(state, ignored);
    return state / name;
}

void SetLoggingEnabled(bool enabled)
{
    platform::LogFile& log = platform::ProgramLog();
    // The path is set before logging goes on, so the first line already lands in the right file.
    // Switching off leaves the path alone.
    if (enabled)
        log.SetPath(ProgramLogPath());
    log.SetEnabled(enabled);
}

bool LoggingEnabled()
{
    return platform::ProgramLog().IsEnabled();
}

void AppendLog(const std::string& text)
{
    platform::ProgramLog().Append(text);
}

void LogDiagnostic(const std::string& text)
{
    AppendLog(text);
}

void LogTraceMessage(const std::string& function, int line, const std::string& message)
{
    // The message is passed as an argument, so percent signs in it are printed as they are.
    if (LoggingEnabled())
        LogDiagnostic(platform::Format("%5d\t%s\t%s", line, function.c_str(), message.c_str()));
}

void LogTracePoint(const std::string& function, int line)
{
    if (LoggingEnabled())
        LogDiagnostic(platform::Format("%5d\t%s", line, function.c_str()));
}
