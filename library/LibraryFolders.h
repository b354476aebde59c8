#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The folders a library scan has entered, by device and inode: a symbolic
// link back up the tree would otherwise be followed for ever.
class VisitedFolders
{
public:
    // False when the path is no folder or was entered before.
    bool Enter(const std::filesystem::path& folder);

private:
    std::set<std::pair<std::uint64_t, std::uint64_t>> entered_;
};

// The sub-folders and the model files of a library folder in listing order,
// without the names that begin with "." (hidden ones).
std::vector<std::string> ListLibraryFolders(const std::filesystem::path& folder);
std::vector<std::string> ListLibraryFiles(const std::filesystem::path& folder, std::string_view pattern);
