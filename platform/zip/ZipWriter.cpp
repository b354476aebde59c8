/*
 * Feeds entries to minizip one at a time: BeginEntry opens one, WriteEntry takes its data in
 * blocks and EndEntry finishes it, whether the data comes from a file or from memory. A null zip_
 * means the archive is closed, a non-empty temporary_ means there is still a file to remove, and
 * spoiled_ with failure_ carries an earlier error forward. After a failure inside an entry,
 * BeginEntry refuses further ones, and Close discards the temporary file and raises the stored
 * reason again.
 */
#include "platform/zip/ZipWriter.h"

#include "platform/core/FileTimes.h"
#include "platform/core/ReplaceFile.h"
#include "platform/zip/DosDateTime.h"
#include "platform/zip/ZipError.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <unistd.h>
#include <vector>

namespace platform
{
namespace
{

constexpr std::size_t WriteBlockSize = 64 * 1024;
// The name length is a 16-bit field of the entry headers.
constexpr std::size_t MaxEntryName = 0xFFFF;

zipFile ZipHandle(void* zip)
{
    return static_cast<zipFile>(zip);
}

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

ZipWriter::ZipWriter(std::filesystem::path archive) : archive_(std::move(archive))
{
    std::string error;
    temporary_ = TemporaryPathBeside(archive_, &error);
    if (temporary_.empty())
        throw ZipError(archive_.string() + ": " + error);
    zip_ = zipOpen64(temporary_.c_str(), APPEND_STATUS_CREATE);
    // A constructor that throws gets no destructor call, so the temporary file has to be removed
    // here.
    if (zip_ == nullptr)
    {
        ::unlink(temporary_.c_str());
        throw ZipError(archive_.string() + ": can't create the archive");
    }
}

ZipWriter::~ZipWriter()
{
    Discard();
}

// Each step checks and then clears its own member, so a second call, such as the destructor's
// after a failed Close, does nothing. The handle is closed first because minizip still writes to
// the file while closing.
void ZipWriter::Discard()
{
    if (zip_ != nullptr)
        zipClose(ZipHandle(zip_), nullptr);
    zip_ = nullptr;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

void ZipWriter::AddFile(std::string_view entryName, const std::filesystem::path& source,
                        std::optional<std::time_t> modified)
{
    if (zip_ == nullptr)
        Fail("the archive is already closed");
    // Refusals before BeginEntry leave the archive sound.
    std::error_code error;
    if (!std::filesystem::is_regular_file(source, error))
        throw ZipError(archive_.string() + ": can't add " + source.string() + ": not a readable file");
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(source.c_str(), "rb"));
    if (!file)
        throw ZipError(archive_.string() + ": can't read " + source.string() + ": " + std::strerror(errno));
    const std::uintmax_t size = std::filesystem::file_size(source, error);
    if (!modified)
        modified = FileModificationTime(source).value_or(0);

    // A size that can't be found counts as 0. It serves to choose the zip64 form; the data itself
    // is read until the file ends.
    BeginEntry(entryName, *modified, error ? 0 : size);
    std::vector<char> block(WriteBlockSize);
    for (;;)
    {
        const std::size_t read = std::fread(block.data(), 1, block.size(), file.get());
        if (read > 0)
            WriteEntry(block.data(), read);
        // A short read means the end or an error, told apart by ferror below. A file of 150000
        // bytes comes as 65536, 65536 and 18928; one of exactly 131072 needs a third read, which
        // returns 0.
        if (read < block.size())
            break;
    }
    if (std::ferror(file.get()))
        Fail("can't read " + source.string() + ": " + std::strerror(errno));
    EndEntry();
}

void ZipWriter::AddBytes(std::string_view entryName, std::string_view bytes, std::time_t modified)
{
    if (zip_ == nullptr)
        Fail("the archive is already closed");
    BeginEntry(entryName, modified, bytes.size());
    // Empty input skips the loop and gives an entry of length zero.
    while (!bytes.empty())
    {
        const std::size_t size = std::min(bytes.size(), WriteBlockSize);
        WriteEntry(bytes.data(), size);
        bytes.remove_prefix(size);
    }
    EndEntry();
}

void ZipWriter::BeginEntry(std::string_view entryName, std::time_t modified, std::uint64_t size)
{
    if (spoiled_)
        Fail(failure_);
    // Thrown directly and not through Fail: minizip has been given nothing yet, so the archive can
    // still take other entries. A NUL is refused because the name is passed on as a C string and
    // would be cut there.
    if (entryName.empty() || entryName.size() > MaxEntryName ||
        entryName.find('\0') != std::string_view::npos)
        throw ZipError(archive_.string() + ": \"" + std::string(entryName) + "\" can't be an entry name");

    zip_fileinfo info{};
    info.dosDate = ToDosDateTime(modified);
    const std::string name(entryName);
    // Ordinary zip size fields have 32 bits, and 0xFFFFFFFF in them is the mark for zip64, so that
    // size already needs the larger form.
    const int zip64 = size >= 0xFFFFFFFFu ? 1 : 0;
    const int result = zipOpenNewFileInZip64(ZipHandle(zip_), name.c_str(), &info, nullptr, 0, nullptr, 0,
                                             nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, zip64);
    if (result != ZIP_OK)
        Fail("can't add \"" + name + "\"");
}

void ZipWriter::WriteEntry(const char* data, std::size_t size)
{
    // Callers pass at most WriteBlockSize bytes, so the narrowing loses nothing.
    if (zipWriteInFileInZip(ZipHandle(zip_), data, static_cast<unsigned>(size)) != ZIP_OK)
        Fail("can't write to " + temporary_.string());
}

void ZipWriter::EndEntry()
{
    if (zipCloseFileInZip(ZipHandle(zip_)) != ZIP_OK)
        Fail("can't write to " + temporary_.string());
}

void ZipWriter::Close()
{
    if (zip_ == nullptr)
        Fail("the archive is already closed");
    if (spoiled_)
    {
        const std::string failure = failure_;
        Discard();
        Fail(failure);
    }
    const int result = zipClose(ZipHandle(zip_), nullptr);
    // Cleared whatever the result, as zipClose has released the handle and Discard would otherwise
    // close it a second time.
    zip_ = nullptr;
    if (result != ZIP_OK)
    {
        const std::string failure = "can't write the archive";
        Discard();
        Fail(failure);
    }
    std::string error;
    const bool committed = CommitReplacement(temporary_, archive_, &error);
    temporary_.clear();
    if (!committed)
    {
        // The error names the archive already.
        spoiled_ = true;
        failure_ = error;
        throw ZipError(error);
    }
}

void ZipWriter::Fail(const std::string& what)
{
    spoiled_ = true;
    failure_ = what;
    throw ZipError(archive_.string() + ": " + what);
}

} // namespace platform
