#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform
{

// Files are replaced by writing a new file beside the old one and renaming it
// over, so that at every moment either the old or the complete new contents
// are on disk. A symbolic link as target is followed and stays a link; the
// replacement keeps the old file's permission bits. Errors name the target:
// the hidden temporary file means nothing to the person reading them.

// Writes `bytes` as the new contents of `target`. On failure the old file is
// untouched, no temporary file is left and `error` (when given) says why.
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes,
                         std::string* error = nullptr);

// For writers that stream into the file themselves: creates a new, empty file
// with a unique name in the target's folder and returns its path (empty on
// failure, with `error` set). Write it, close it, then call CommitReplacement;
// on a failed write remove it instead.
std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target, std::string* error = nullptr);

// Flushes the written temporary file to disk and renames it over `target`.
// On failure the temporary file is removed and the old file stays.
bool CommitReplacement(const std::filesystem::path& temporary, const std::filesystem::path& target,
                       std::string* error = nullptr);

} // namespace platform
