#include "common/ProgramLog.h"

#include "platform/core/LogFile.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"

#include <system_error>

namespace
{

std::string ExecutableName()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.filename().empty())
        return "vireon";
    return executable.filename().string();
}

} // namespace

std::filesystem::path ProgramLogPath()
{
    const std::filesystem::path folder = platform::ProgramFolder();
    if (!folder.is_absolute())
        return {};
    return folder / (ExecutableName() + ".LOG");
}

void SetLoggingEnabled(bool enabled)
{
    platform::LogFile& log = platform::ProgramLog();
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
    if (LoggingEnabled())
        LogDiagnostic(platform::Format("%5d\t%s\t%s", line, function.c_str(), message.c_str()));
}

void LogTracePoint(const std::string& function, int line)
{
    if (LoggingEnabled())
        LogDiagnostic(platform::Format("%5d\t%s", line, function.c_str()));
}
