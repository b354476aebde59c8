/*
 * Builds the paths that hang from platform::ProgramFolder() and looks up texture files. Lookups go
 * through platform::ResolveUnder, with an empty string standing for not found.
 */
#include "common/ProgramFolder.h"

#include "platform/core/Paths.h"

#include <filesystem>
#include <system_error>

namespace
{

std::string FoundPath(const std::filesystem::path& root, const std::string& stored)
{
    const auto found = platform::ResolveUnder(root, stored);
    return found ? found->string() : std::string();
}

} // namespace

std::string GetProgramFolder()
{
    std::string folder = platform::ProgramFolder().string();
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string LayoutsFolder()
{
    return (std::filesystem::path(GetProgramFolder()) / "Layouts").string();
}

void SetProgramFolderCurrent()
{
    // The error_code overload does not throw; on failure the current folder stays as it was.
    std::error_code ignored;
    std::filesystem::current_path(platform::ProgramFolder(), ignored);
}

bool FileExists(const std::string& path)
{
    // A status that cannot be determined counts as not existing instead of throwing.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::status(path, error));
}

std::string ResolveTexturePath(const std::string& ownerPath, const std::string& name)
{
    // Checked before either folder is searched, since both lookups use the name.
    if (!platform::IsSafeRelativePath(name))
        return {};

    // A model file named without a folder lies in the current folder.
    std::filesystem::path ownerFolder = ".";
    const std::size_t separator = ownerPath.find_last_of("/\\");
    if (separator != std::string::npos)
    {
        // The separator is kept so that a file directly under the root yields "/" and not an empty
        // folder.
        std::string folder = ownerPath.substr(0, separator + 1);
        for (char& c : folder)
        {
            if (c == '\\')
                c = '/';
        }
        ownerFolder = folder;
    }
    std::string found = FoundPath(ownerFolder, name);
    const std::filesystem::path programFolder = platform::ProgramFolder();
    // The file beside the model wins; Textures is searched only when that lookup came back empty.
    if (found.empty() && !programFolder.empty())
        found = FoundPath(programFolder, "Textures\\" + name);
    return found;
}
