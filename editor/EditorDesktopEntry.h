#pragma once

#include <filesystem>
#include <string>

// The desktop opens the library's model files (".stk", ".stc", ".sig",
// ".stt", whose types Vireon's MIME package names) with Modelsmithy through
// its desktop entry.

// The entry's text; empty for a program path no entry can carry.
std::string EditorDesktopEntryText(const std::string& programPath);

// Writes applications/modelsmithy.desktop below `dataHome` when it differs;
// true when written. Failures are ignored: the program starts anyway.
bool RegisterEditorDesktopEntry(const std::filesystem::path& dataHome, const std::string& programPath);
