/*
 * Lists a library folder's sub-folders and files without hidden names, and records each folder
 * entered by device and inode, so that two paths to one folder count as one visit.
 */
#include "library/LibraryFolders.h"

#include "platform/core/DirectoryListing.h"

#include <sys/stat.h>

namespace
{

std::vector<std::string> WithoutHidden(std::vector<std::string> names)
{
    std::erase_if(names, [](const std::string& name) { return name.empty() || name.front() == '.'; });
    return names;
}

} // namespace

bool VisitedFolders::Enter(const std::filesystem::path& folder)
{
    struct stat status
    {
    };
    // stat follows symbolic links, so a link to a folder is judged and recorded as the folder it
    // leads to.
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    return entered_
        .emplace(static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino))
        .second;
}

std::vector<std::string> ListLibraryFolders(const std::filesystem::path& folder)
{
    return WithoutHidden(platform::ListDirectory(folder, "*.*", platform::ListEntries::Folders));
}

std::vector<std::string> ListLibraryFiles(const std::filesystem::path& folder, std::string_view pattern)
{
    return WithoutHidden(platform::ListDirectory(folder, pattern, platform::ListEntries::Files));
}
