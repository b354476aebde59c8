#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

enum class ListEntries
{
    Files,
    Folders,
    FilesAndFolders,
};

// The names in `folder` that match `wildcard`, in the order the original
// file system listed them: sorted ignoring ASCII case, with letters folded to
// upper case ("_" after letters). Names that differ only in case keep a fixed
// order among themselves. "." and ".." are never listed; a missing or
// unreadable folder lists nothing. Names are the bytes on disk.
std::vector<std::string> ListDirectory(const std::filesystem::path& folder, std::string_view wildcard,
                                       ListEntries entries = ListEntries::Files);

// The order ListDirectory sorts names in.
bool FileNameLess(std::string_view a, std::string_view b);

// File-name wildcard matching ignoring ASCII case: '*' matches any run of
// characters, '?' one character or none at the end of the name or before a
// '.', and a pattern ending in ".*" also matches names without an extension
// ("*.*" matches every name), as the original file system's searches did.
bool MatchesWildcard(std::string_view wildcard, std::string_view name);

} // namespace platform
