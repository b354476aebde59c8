/*
 * Turns paths stored in data, with either kind of slash and any letter case, into paths on this
 * file system, and finds the program's own folder. ResolveUnder is the checked way: it rejects
 * unsafe text, splits it into components and looks each one up in the folder found so far.
 * JoinStoredPath only rewrites the text and never touches the disk. The name of the folder
 * variable is shared state behind a mutex, and is read anew at each ProgramFolder call.
 */
#include "platform/core/Paths.h"

#include "platform/core/DirectoryListing.h"
#include "platform/core/Strings.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace platform
{
namespace
{

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The parts are views into the caller's text, which must outlive them. Empty and "." parts are
// dropped, so "a\.\b//c" gives a, b, c; ".." is kept for the callers to judge.
std::vector<std::string_view> Components(std::string_view stored)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= stored.size())
    {
        std::size_t end = start;
        while (end < stored.size() && !IsSeparator(stored[end]))
            ++end;
        const std::string_view part = stored.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        // Steps over the separator; at the end of the text this passes size() and ends the loop.
        start = end + 1;
    }
    return parts;
}

// Follows symbolic links, and counts a path that cannot be examined as missing.
bool Exists(const std::filesystem::path& path, bool mustBeFolder)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return false;
    return !mustBeFolder || std::filesystem::is_directory(status);
}

std::optional<std::string> MatchInFolder(const std::filesystem::path& folder, std::string_view component,
                                         bool mustBeFolder)
{
    // The exact spelling needs no directory listing; the slower search below runs only when it
    // fails.
    if (Exists(folder / std::string(component), mustBeFolder))
        return std::string(component);
    const ListEntries kinds = mustBeFolder ? ListEntries::Folders : ListEntries::FilesAndFolders;
    for (std::string& name : ListDirectory(folder, "*", kinds))
    {
        if (EqualsNoCase(name, component))
            return std::move(name);
    }
    return std::nullopt;
}

std::mutex folderVariableMutex;
std::string folderVariable;

std::string FolderVariable()
{
    std::lock_guard lock(folderVariableMutex);
    return folderVariable;
}

} // namespace

void SetProgramFolderVariable(std::string name)
{
    std::lock_guard lock(folderVariableMutex);
    folderVariable = std::move(name);
}

std::filesystem::path ProgramFolder()
{
    // Works on a copy, so the lock is not held while the environment is read.
    const std::string variable = FolderVariable();
    const char* home = variable.empty() ? nullptr : std::getenv(variable.c_str());
    if (home != nullptr && *home != '\0')
        return std::filesystem::path(home);
    std::error_code error;
    // On Linux this link names the running executable.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return executable.parent_path();
}

std::string FileNameOf(std::string_view path)
{
    const std::size_t separator = path.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::filesystem::path JoinStoredPath(const std::filesystem::path& folder, std::string_view stored)
{
    // Appending a path that starts with a slash would replace the folder altogether, so leading
    // separators go first.
    while (!stored.empty() && IsSeparator(stored.front()))
        stored.remove_prefix(1);
    std::string relative(stored);
    for (char& c : relative)
    {
        if (c == '\\')
            c = '/';
    }
    return folder / relative;
}

bool IsSafeRelativePath(std::string_view stored)
{
    if (stored.empty() || IsSeparator(stored.front()))
        return false;
    if (stored.find(':') != std::string_view::npos || stored.find('\0') != std::string_view::npos)
        return false;
    // Whole components are compared, so "a..b" passes while "a\..\b" does not.
    for (const std::string_view part : Components(stored))
    {
        if (part == "..")
            return false;
    }
    return true;
}

std::optional<std::filesystem::path> ResolveUnder(const std::filesystem::path& root, std::string_view stored)
{
    if (!IsSafeRelativePath(stored))
        return std::nullopt;
    const std::vector<std::string_view> parts = Components(stored);
    // A path such as "." passes the check above but names nothing below root.
    if (parts.empty())
        return std::nullopt;
    std::filesystem::path resolved = root;
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        const bool last = i + 1 == parts.size();
        // All but the last component must be folders. For "Art\Cat.PNG", a folder "art" is found
        // first, then "cat.png" is looked for inside it; the result carries the spellings on disk.
        const std::optional<std::string> name = MatchInFolder(resolved, parts[i], !last);
        if (!name)
            return std::nullopt;
        resolved /= *name;
    }
    return resolved;
}

} // namespace platform
