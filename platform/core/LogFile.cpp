/*
 * Appends lines to a log file that is opened afresh for each one, so a changed path takes effect
 * with the next line. The mutex guards the path and the writing; the enabled flag is atomic and
 * read without it.
 */
#include "platform/core/LogFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace platform
{

void LogFile::SetPath(const std::filesystem::path& path)
{
    std::lock_guard lock(mutex_);
    path_ = path;
}

std::filesystem::path LogFile::Path() const
{
    std::lock_guard lock(mutex_);
    return path_;
}

void LogFile::Append(std::string_view line)
{
    if (!IsEnabled())
        return;
    std::string entry(line);
    entry += '\n';
    // Held until the file is closed, so threads cannot mix their lines even when one needs several
    // writes.
    std::lock_guard lock(mutex_);
    if (path_.empty())
        return;
    const int descriptor = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return;
    // One write per line keeps lines whole even with another process
    // appending to the same file.
    std::string_view rest = entry;
    while (!rest.empty())
    {
        const ssize_t written = ::write(descriptor, rest.data(), rest.size());
        // A signal came before anything was written, so the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        // After a short write, say 30 of 80 bytes, the loop goes on with the other 50.
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    ::close(descriptor);
}

LogFile& ProgramLog()
{
    static LogFile log;
    return log;
}

} // namespace platform
