/*
 * Asks the system through one stat call and keeps the modification time in whole seconds.
 */
#include "platform/core/FileTimes.h"

#include <sys/stat.h>

namespace platform
{

std::optional<std::int64_t> FileModificationTime(const std::filesystem::path& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(status.st_mtime);
}

} // namespace platform
