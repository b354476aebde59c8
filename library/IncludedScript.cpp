#include "library/IncludedScript.h"

#include "library/LibraryPaths.h"
#include "platform/core/Paths.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace
{

// The folder of a stored model path (up to its last separator), as a path
// of this system; the current folder when the path names none. A folder of
// the library is the one in this program's library, as the model itself
// was found there: the index of a program folder copied elsewhere names the
// original's folders.
std::filesystem::path ModelFolder(const std::string& modelPath)
{
    const std::size_t separator = modelPath.find_last_of("/\\");
    if (separator == std::string::npos)
        return ".";
    if (const std::string inLibrary = DiskFolderOf(modelPath); !inLibrary.empty())
        return inLibrary;
    std::string folder = modelPath.substr(0, separator + 1);
    for (char& c : folder)
    {
        if (c == '\\')
            c = '/';
    }
    return folder;
}

} // namespace

std::optional<std::filesystem::path> FindIncludedScript(const std::string& modelPath, const std::string& name)
{
    if (!platform::IsSafeRelativePath(name))
        return std::nullopt;
    const std::filesystem::path programFolder = platform::ProgramFolder();
    if (!programFolder.empty())
    {
        if (auto found = RegularFileUnder(programFolder, name))
            return found;
    }
    return FindPackagedScript(modelPath, name);
}

std::optional<std::filesystem::path> FindPackagedScript(const std::string& modelPath, const std::string& name)
{
    if (!platform::IsSafeRelativePath(name))
        return std::nullopt;
    if (auto found = RegularFileUnder(ModelFolder(modelPath), name))
        return found;
    const std::filesystem::path programFolder = platform::ProgramFolder();
    if (!programFolder.empty())
        return RegularFileUnder(programFolder, "scripts\\" + name);
    return std::nullopt;
}

std::optional<std::string> ReadIncludedScript(const std::string& modelPath, const std::string& name)
{
    const std::optional<std::filesystem::path> found = FindIncludedScript(modelPath, name);
    std::ifstream file;
    if (found)
        file.open(*found, std::ios::binary);
    if (!file.is_open())
        return std::nullopt;
    const std::string contents{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::string text;
    text.reserve(contents.size());
    for (std::size_t i = 0; i < contents.size(); ++i)
    {
        if (contents[i] == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n')
            continue;
        text += contents[i];
    }
    return text;
}
