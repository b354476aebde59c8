#pragma once

#include <filesystem>
#include <string>

// The program log: "<program folder>/<executable name>.LOG", appended to line
// by line and never truncated; when the program folder cannot be written (an
// installed program), the same name in $XDG_STATE_HOME/Tallowind. Nothing is
// written while logging is off, and nothing at all when the program folder
// is not an absolute path.

// Switching logging on also points the log at the program's log file, so
// call it again after the program folder changes.
void SetLoggingEnabled(bool enabled);
// Callers test this before formatting a line, so a disabled log costs nothing.
bool LoggingEnabled();
// Empty when the program folder is not an absolute path, or when it cannot
// be written and there is no state folder.
std::filesystem::path ProgramLogPath();

void AppendLog(const std::string& text);
void LogDiagnostic(const std::string& text);
// "%5d\t<function>\t<message>"; safe from any thread.
void LogTraceMessage(const std::string& function, int line, const std::string& message);
// "%5d\t<function>"
void LogTracePoint(const std::string& function, int line);
