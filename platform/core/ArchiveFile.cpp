/*
 * Stores an archive in a temporary file next to its target and moves it into place only after a
 * complete write.
 */
#include "platform/core/ArchiveFile.h"

#include "platform/core/ReplaceFile.h"

#include <system_error>

namespace platform
{

std::filesystem::path WriteArchiveBeside(const std::filesystem::path& target,
                                         const std::function<void(Archive&)>& write, std::string& error)
{
    const std::filesystem::path temporary = TemporaryPathBeside(target, &error);
    if (temporary.empty())
    {
        return {};
    }
    try
    {
        Archive archive = Archive::StoreToFile(temporary, target);
        write(archive);
        // The destructor swallows write errors, so this explicit close is what turns a failed last
        // flush into an ArchiveError before the path is returned.
        archive.Close();
    }
    catch (const ArchiveError& failure)
    {
        error = failure.what();
        std::error_code ignored;
        // Leaving the try block has already destroyed the archive, so its file is closed before it
        // is removed.
        std::filesystem::remove(temporary, ignored);
        return {};
    }
    return temporary;
}

bool ReplaceWithArchive(const std::filesystem::path& target, const std::function<void(Archive&)>& write,
                        std::string& error)
{
    const std::filesystem::path written = WriteArchiveBeside(target, write, error);
    return !written.empty() && CommitReplacement(written, target, &error);
}

} // namespace platform
