/*
 * Puts new contents on disk under a temporary name first and swaps them in with one rename. Both
 * routes resolve the target link, create the temporary file in the resulting folder and end in
 * RenameOver, which also syncs that folder. ReplaceFileContents does it all in one call;
 * TemporaryPathBeside and CommitReplacement split it so that a caller can write in between. The
 * data is synced before the rename, because a crash could otherwise leave the target's name on
 * incomplete contents.
 */
#include "platform/core/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform
{
namespace
{

void Report(std::string* error, const char* what, const std::filesystem::path& path, int code)
{
    if (error != nullptr)
        *error = std::string(what) + " " + path.string() + ": " + std::generic_category().message(code);
}

// Writing beside the file a link points to keeps the link in place.
std::filesystem::path RealTarget(const std::filesystem::path& target)
{
    std::error_code error;
    if (std::filesystem::is_symlink(target, error))
    {
        // canonical follows a whole chain of links, so the temporary file lands in the folder of
        // the final file, where rename stays within one directory.
        std::filesystem::path resolved = std::filesystem::canonical(target, error);
        if (!error)
            return resolved;
    }
    return target;
}

struct Temporary
{
    int descriptor = -1;
    std::filesystem::path path;
};

Temporary CreateTemporary(const std::filesystem::path& target, std::string* error)
{
    // The process id separates programs and the counter separates calls and threads within one,
    // giving names such as ".a.ini.4711.0.tmp".
    static std::atomic<unsigned> counter{0};
    struct stat old;
    const bool keepMode = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // Room for the suffix within the usual 255-byte name limit.
    const std::string leaf = target.filename().string().substr(0, 200);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        Temporary temporary;
        temporary.path = target.parent_path() / ("." + leaf + "." + std::to_string(::getpid()) + "." +
                                                 std::to_string(counter++) + ".tmp");
        // O_EXCL refuses a name that already exists, so no other writer's file is opened; the loop
        // then tries the next counter value.
        temporary.descriptor = ::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (temporary.descriptor >= 0)
        {
            // The mode given to open is reduced by the umask, so the old file's bits are set
            // explicitly afterwards.
            if (keepMode)
                ::fchmod(temporary.descriptor, old.st_mode & 07777);
            return temporary;
        }
        if (errno != EEXIST)
        {
            Report(error, "Can't write", target, errno);
            return {};
        }
    }
    Report(error, "Can't create a temporary file beside", target, EEXIST);
    return {};
}

bool WriteAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty())
    {
        // write may take fewer bytes than asked; the loop drops what was taken and continues with
        // the rest.
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            // A write of zero bytes sets no errno, yet the caller reports errno, so one is
            // supplied.
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable; a failure here loses nothing already
// written, so it is not reported.
void SyncFolder(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0)
    {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

bool RenameOver(const std::filesystem::path& temporary, const std::filesystem::path& target,
                std::string* error)
{
    if (::rename(temporary.c_str(), target.c_str()) != 0)
    {
        Report(error, "Can't replace", target, errno);
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(target);
    return true;
}

} // namespace

bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes, std::string* error)
{
    const std::filesystem::path real = RealTarget(target);
    Temporary temporary = CreateTemporary(real, error);
    if (temporary.descriptor < 0)
        return false;
    // Holds the first failure, since the later close and unlink may change errno.
    int code = 0;
    if (!WriteAll(temporary.descriptor, bytes) || ::fsync(temporary.descriptor) != 0)
        code = errno;
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(temporary.descriptor) != 0 && code == 0)
        code = errno;
    if (code != 0)
    {
        Report(error, "Can't write", real, code);
        ::unlink(temporary.path.c_str());
        return false;
    }
    return RenameOver(temporary.path, real, error);
}

std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target, std::string* error)
{
    Temporary temporary = CreateTemporary(RealTarget(target), error);
    if (temporary.descriptor < 0)
        return {};
    ::close(temporary.descriptor);
    // The closed, empty file stays on disk and keeps the name reserved until the caller writes it.
    return temporary.path;
}

bool CommitReplacement(const std::filesystem::path& temporary, const std::filesystem::path& target,
                       std::string* error)
{
    // The caller has closed its own handle, so the file is reopened just to sync it; fsync flushes
    // the file's data whoever wrote it.
    const int descriptor = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0)
    {
        Report(error, "Can't write", target, errno);
        if (descriptor >= 0)
            ::close(descriptor);
        ::unlink(temporary.c_str());
        return false;
    }
    ::close(descriptor);
    return RenameOver(temporary, RealTarget(target), error);
}

} // namespace platform
