#pragma once

#include "platform/core/Archive.h"

#include <filesystem>
#include <functional>
#include <string>

namespace platform
{

// Archive files replace their target only once they are complete (see
// ReplaceFile.h), so a failed write never costs the old file. Errors name the
// target, never the hidden file written beside it.

// Stores an archive through `write` into a new file beside `target` and
// answers that file's path, to be committed with CommitReplacement. Empty,
// with `error` set and nothing left behind, when the file could not be made
// or `write` raised an ArchiveError.
std::filesystem::path WriteArchiveBeside(const std::filesystem::path& target,
                                         const std::function<void(Archive&)>& write, std::string& error);

// WriteArchiveBeside and CommitReplacement in one step.
bool ReplaceWithArchive(const std::filesystem::path& target, const std::function<void(Archive&)>& write,
                        std::string& error);

} // namespace platform
