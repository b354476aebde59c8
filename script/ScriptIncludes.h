#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Expands the "#include" lines of a script text with the files they name from
// the "scripts" folder of the program folder, included files' own includes
// too. The names come from layout data, so a name that would reach outside
// that folder is refused, and an include that comes back to a file it is
// already inside, nests too deep or makes the text too large ends the
// expansion. Any such include, like a file that cannot be read, is reported
// to the script output with its name and gives no text.
std::optional<std::string> ExpandScriptIncludes(std::string text, const std::filesystem::path& programFolder);
