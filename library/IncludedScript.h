#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Script files that models name ("includescript"). A name is only ever
// looked for below the program folder and the model's own folder: one that
// is absolute, has a drive or device prefix or climbs with ".." counts as
// missing.

// The file a model includes: the name as it stands below the program folder,
// beside the model file, or in the program's scripts folder.
std::optional<std::filesystem::path> FindIncludedScript(const std::string& modelPath,
                                                        const std::string& name);

// The file a package of the model must carry: beside the model file, else in
// the program's scripts folder.
std::optional<std::filesystem::path> FindPackagedScript(const std::string& modelPath,
                                                        const std::string& name);

// The text of the file FindIncludedScript finds, every line ending in a
// single line feed as the script reader expects; nothing when it is missing.
std::optional<std::string> ReadIncludedScript(const std::string& modelPath, const std::string& name);
