#include "library/LibraryPaths.h"

#include "platform/core/Paths.h"
#include "platform/core/Strings.h"

#include <algorithm>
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

std::filesystem::path DiskPathOf(const std::string& stored)
{
    std::string text = stored;
    if (text.size() >= 2 && text[1] == ':')
        text.erase(0, 2);
    std::error_code error;
    const std::filesystem::path programFolder = std::filesystem::absolute(platform::ProgramFolder(), error);
    const std::string root = StoredPathText(programFolder.lexically_normal());
    std::string prefix = root;
    while (!prefix.empty() && prefix.back() == '\\')
        prefix.pop_back();
    prefix += '\\';
    if (!root.empty() && text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0)
    {
        const auto found =
            platform::ResolveUnder(programFolder, platform::Cp1252ToUtf8(text.substr(prefix.size())));
        return found ? *found : std::filesystem::path();
    }
    std::string local = platform::Cp1252ToUtf8(text);
    for (char& c : local)
    {
        if (c == '\\')
            c = '/';
    }
    return std::filesystem::exists(local, error) ? std::filesystem::path(local) : std::filesystem::path();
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
