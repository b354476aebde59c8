#include "library/LibraryPaths.h"

#include "platform/core/Paths.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

std::string StoredPathText(const std::filesystem::path& path)
{
    std::string text = platform::Utf8ToCp1252(path.generic_string());
    for (char& c : text)
    {
        if (c == '/')
            c = '\\';
    }
    return text;
}

std::string StoredFolderText(const std::filesystem::path& folder)
{
    if (folder.empty())
        return {};
    std::error_code error;
    std::string text = StoredPathText(std::filesystem::absolute(folder, error).lexically_normal());
    while (!text.empty() && text.back() == '\\')
        text.pop_back();
    return text;
}

std::string StoredProgramFolder()
{
    return StoredFolderText(platform::ProgramFolder());
}

namespace
{

// The folders of the program folder that hold what the library files name.
constexpr std::array<std::string_view, 6> LibraryFolderNames = {"Stock", "Scenery", "XPL",
                                                                "Track", "OHLE",    "signals"};

// The stored path below `folder`, as the rest of the path after it; nothing
// for a path that does not begin with the folder.
std::optional<std::filesystem::path> BelowStoredFolder(const std::filesystem::path& folder,
                                                       std::string_view text)
{
    if (folder.empty())
        return std::nullopt;
    const std::string prefix = StoredFolderText(folder) + '\\';
    if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    return platform::ResolveUnder(folder, platform::Cp1252ToUtf8(text.substr(prefix.size())));
}

// A path another installation stored (a program folder copied or moved
// keeps the index files that name it): the same path in this program's
// library, from the library folder it names on. The first library folder
// from the left that holds the rest wins, so that a folder of that name
// above the old program folder does not count.
std::filesystem::path InOwnLibrary(const std::filesystem::path& programFolder, std::string_view text)
{
    for (std::size_t start = 0; start < text.size();)
    {
        const std::size_t end = std::min(text.find('\\', start), text.size());
        const std::string_view name = text.substr(start, end - start);
        const bool libraryFolder =
            std::any_of(LibraryFolderNames.begin(), LibraryFolderNames.end(),
                        [&](std::string_view folder) { return platform::EqualsNoCase(name, folder); });
        if (libraryFolder)
        {
            if (const auto found =
                    platform::ResolveUnder(programFolder, platform::Cp1252ToUtf8(text.substr(start))))
                return *found;
        }
        start = end + 1;
    }
    return {};
}

} // namespace

std::filesystem::path DiskPathOf(const std::string& stored)
{
    std::string_view text = stored;
    if (text.size() >= 2 && text[1] == ':')
        text.remove_prefix(2);
    std::error_code error;
    const std::filesystem::path programFolder =
        std::filesystem::absolute(platform::ProgramFolder(), error).lexically_normal();
    if (programFolder.empty())
        return {};
    if (const auto found = BelowStoredFolder(programFolder, text))
        return *found;
    // The compiled models of a program folder that cannot be written to.
    if (const auto found = BelowStoredFolder(CacheCopyOf(""), text))
        return *found;
    // Never read or written outside this program's own folders.
    return InOwnLibrary(programFolder, text);
}

std::string StoredBelowProgramFolder(const std::string& stored)
{
    const std::filesystem::path onDisk = DiskPathOf(stored);
    if (onDisk.empty())
        return {};
    std::error_code error;
    const std::filesystem::path relative = onDisk.lexically_relative(
        std::filesystem::absolute(platform::ProgramFolder(), error).lexically_normal());
    if (relative.empty() || *relative.begin() == "..")
        return {};
    return StoredPathText(relative);
}

std::string DiskFolderOf(const std::string& stored)
{
    std::string folder = StoredFolderOf(stored);
    while (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    const std::filesystem::path found = folder.empty() ? std::filesystem::path() : DiskPathOf(folder);
    return found.empty() ? std::string() : (found / "").string();
}

std::string StoredFolderOf(const std::string& stored)
{
    const std::size_t separator = stored.find_last_of('\\');
    return separator == std::string::npos ? std::string() : stored.substr(0, separator + 1);
}

std::optional<std::filesystem::path> RegularFileUnder(const std::filesystem::path& folder, const std::string& name)
{
    std::optional<std::filesystem::path> found = platform::ResolveUnder(folder, name);
    std::error_code error;
    if (found && !std::filesystem::is_regular_file(*found, error))
        return std::nullopt;
    return found;
}

std::optional<std::filesystem::path> RegularFileInside(const std::filesystem::path& folder,
                                                       const std::string& name)
{
    const std::optional<std::filesystem::path> found = RegularFileUnder(folder, name);
    if (!found)
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    if (error)
        return std::nullopt;
    const std::filesystem::path real = std::filesystem::canonical(*found, error);
    if (error)
        return std::nullopt;
    const auto [rootEnd, unused] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (rootEnd != root.end())
        return std::nullopt;
    return real;
}

std::filesystem::path CacheCopyOf(const std::string& fileName)
{
    if (::access(platform::ProgramFolder().c_str(), W_OK) == 0)
        return {};
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && *cache != '\0')
        return std::filesystem::path(cache) / "Tallowind" / fileName;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return {};
    return std::filesystem::path(home) / ".cache" / "Tallowind" / fileName;
}
