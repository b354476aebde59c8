#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{

// The environment variable with which the running program lets another folder
// stand in for its own (tests, fuzzers, a development tree); none until the
// program names it.
void SetProgramFolderVariable(std::string name);

// The root of every library folder: the folder named by the program's
// variable when that is set and not empty (as given, relative or not), else
// the folder of the running executable. Empty when neither can be found.
std::filesystem::path ProgramFolder();

// Paths stored in data use backslashes and may start with one. This joins such
// a path to a folder as it stands, without any check; a path that comes from
// outside goes through ResolveUnder instead.
std::filesystem::path JoinStoredPath(const std::filesystem::path& folder, std::string_view stored);

// The last component of a path, after its last '/' or '\'; the whole path
// when it has neither.
std::string FileNameOf(std::string_view path);

// True when a stored path names something inside the folder it is joined to:
// not empty, not absolute, no drive or device prefix (no ':' at all), no ".."
// component and no NUL byte, with '/' and '\' both taken as separators.
bool IsSafeRelativePath(std::string_view stored);

// The existing file or folder a stored relative path names under `root`,
// matched component by component ignoring ASCII case as the original file
// system did: an exact match is preferred, else the first case-insensitive
// match in listing order. Empty when the path is unsafe or any component is
// missing.
std::optional<std::filesystem::path> ResolveUnder(const std::filesystem::path& root, std::string_view stored);

} // namespace platform
