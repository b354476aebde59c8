#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform
{

// What the programs hand the desktop: desktop entries, MIME packages and
// icons below the user's data folder.

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty
// when neither is known.
std::filesystem::path DesktopDataHome();

// One argument of a desktop entry's Exec line: always quoted, with the
// characters the format reserves inside quotes escaped, and then the escapes
// of a string value applied on top (so a backslash ends up as four).
std::string DesktopExecArgument(std::string_view argument);

// Whether a path can stand on a line of a desktop entry: a line break would
// end the line and let the rest become keys of its own.
bool FitsDesktopEntryLine(std::string_view text);

// Writes the file (and the folders above it) only when its contents differ
// from what is there. True when it was written.
bool WriteFileIfDifferent(const std::filesystem::path& path, const std::string& text);

} // namespace platform
