/*
 * Lists a zip archive through minizip once at opening, then inflates single entries on request
 * into memory or files. Reading and extracting share one inflating loop, which passes blocks to a
 * sink and checks them against the declared size and the checksum. Since the sink gets data before
 * the checksum is known, memory results are dropped and temporary files removed when an entry
 * fails. Extraction below a folder first checks the name and each path component, then replaces
 * the target only once the entry is complete. Failures detected here are thrown as ZipError.
 */
#include "platform/zip/ZipReader.h"

#include "platform/core/Paths.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/Strings.h"
#include "platform/zip/DosDateTime.h"
#include "platform/zip/ZipError.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace platform
{
namespace
{

constexpr unsigned BlockSize = 64 * 1024;
// Memory is reserved up front only this far: a declared size is a claim of
// the archive, not a fact.
constexpr std::uint64_t MaxReserve = 16 * 1024 * 1024;

unzFile Handle(void* unzip)
{
    return static_cast<unzFile>(unzip);
}

// Expects a failure code. Codes without a text of their own keep their number, so -102 reads "zip
// library error -102".
std::string Describe(int code)
{
    switch (code)
    {
    case UNZ_ERRNO:
        return "read error";
    case UNZ_EOF:
        return "unexpected end of data";
    case UNZ_BADZIPFILE:
        return "the archive is damaged";
    case UNZ_CRCERROR:
        return "checksum mismatch (damaged data)";
    case Z_DATA_ERROR:
        return "the compressed data is damaged";
    case Z_MEM_ERROR:
        return "out of memory";
    case Z_BUF_ERROR:
        return "the compressed data ends early";
    default:
        return Format("zip library error %d", code);
    }
}

std::string NormaliseSeparators(std::string_view name)
{
    std::string normal(name);
    std::replace(normal.begin(), normal.end(), '\\', '/');
    return normal;
}

bool IsFolderEntry(std::string_view name)
{
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// minizip never finds an end record at offset 0, so it refuses an archive
// with no entries, which is nothing but that record (and its comment).
bool IsEmptyArchive(const std::filesystem::path& archive)
{
    std::FILE* file = std::fopen(archive.c_str(), "rb");
    if (file == nullptr)
        return false;
    // The fixed part of the end record is 22 bytes; its numbers are little-endian and are put
    // together byte by byte, whatever the machine's byte order.
    unsigned char record[22];
    const bool whole = std::fread(record, 1, sizeof record, file) == sizeof record;
    std::fclose(file);
    if (!whole || std::memcmp(record, "PK\x05\x06", 4) != 0)
        return false;
    const unsigned entries = record[10] | record[11] << 8;
    const unsigned commentSize = record[20] | record[21] << 8;
    std::error_code error;
    // The file must end exactly where the comment does: with a 5-byte comment it has 27 bytes.
    // Anything longer holds other data, and a failed size query yields a huge value that cannot
    // match.
    return entries == 0 && std::filesystem::file_size(archive, error) == sizeof record + commentSize;
}

// Closes the entry minizip has open for reading when inflating stops early.
class OpenEntry
{
public:
    explicit OpenEntry(unzFile unzip) : unzip_(unzip) {}
    OpenEntry(const OpenEntry&) = delete;
    OpenEntry& operator=(const OpenEntry&) = delete;
    ~OpenEntry()
    {
        // Runs with an open entry only when an error, possibly thrown by the sink, skipped Close.
        // The result is dropped because that error is already on its way.
        if (unzip_ != nullptr)
            unzCloseCurrentFile(unzip_);
    }

    // The checksum is only verified here, after every byte was read.
    int Close()
    {
        const int result = unzCloseCurrentFile(unzip_);
        // Keeps the destructor from closing the entry a second time, also when the close reported
        // an error.
        unzip_ = nullptr;
        return result;
    }

private:
    unzFile unzip_;
};

// The temporary file an extraction streams into; removed unless committed.
// Errors name the target: the temporary file means nothing to the reader.
class Extraction
{
public:
    // A throwing constructor gets no destructor call, so each failure here has to clean up by
    // itself.
    explicit Extraction(const std::filesystem::path& target) : target_(target)
    {
        std::string error;
        temporary_ = TemporaryPathBeside(target, &error);
        if (temporary_.empty())
            throw ZipError(error);
        file_ = std::fopen(temporary_.c_str(), "wb");
        if (file_ == nullptr)
        {
            // Saved first, as unlink may overwrite errno.
            const int code = errno;
            ::unlink(temporary_.c_str());
            throw ZipError("Can't write " + target_.string() + ": " + std::strerror(code));
        }
    }
    Extraction(const Extraction&) = delete;
    Extraction& operator=(const Extraction&) = delete;
    ~Extraction()
    {
        if (file_ != nullptr)
            std::fclose(file_);
        if (!temporary_.empty())
            ::unlink(temporary_.c_str());
    }

    void Write(const char* data, std::size_t size)
    {
        // A short count means failure, such as a full disk. Buffered data may still fail later,
        // when Commit closes the file.
        if (std::fwrite(data, 1, size, file_) != size)
            Fail(errno);
    }

    // The order matters: closing flushes the last data, the time is set after that because a later
    // write would change it, and only then does the file take the target's place. A failure in the
    // first two steps leaves the temporary file to the destructor.
    void Commit(std::time_t modified)
    {
        // Given up before closing, because the stream is gone even when fclose fails and must not
        // be closed again.
        std::FILE* file = std::exchange(file_, nullptr);
        if (std::fclose(file) != 0)
            Fail(errno);
        // The first is the access time, the second the modification time.
        const timespec times[2] = {{modified, 0}, {modified, 0}};
        if (::utimensat(AT_FDCWD, temporary_.c_str(), times, 0) != 0)
            Fail(errno);
        std::string error;
        const bool committed = CommitReplacement(temporary_, target_, &error);
        // CommitReplacement removes the temporary file itself on failure.
        temporary_.clear();
        if (!committed)
            throw ZipError(error);
    }

private:
    [[noreturn]] void Fail(int code) const
    {
        throw ZipError("Can't write " + target_.string() + ": " + std::strerror(code));
    }

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::FILE* file_ = nullptr;
};

} // namespace

// Leaves the object either with a complete list of entries or not constructed at all.
ZipReader::ZipReader(std::filesystem::path archive) : archive_(std::move(archive))
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(archive_, error))
        Fail("no such file");
    unzip_ = unzOpen64(archive_.c_str());
    if (unzip_ == nullptr)
    {
        // The handle stays null and the list empty, so EntryAt refuses every index and nothing
        // reaches minizip without a handle.
        if (IsEmptyArchive(archive_))
            return;
        Fail("not a zip archive, or truncated or damaged");
    }
    try
    {
        ListEntries();
    }
    catch (...)
    {
        // The destructor does not run for a half-built object, so the handle is closed here.
        unzClose(Handle(unzip_));
        throw;
    }
}

ZipReader::ZipReader(ZipReader&& other) noexcept
    : archive_(std::move(other.archive_)), unzip_(std::exchange(other.unzip_, nullptr)),
      entries_(std::move(other.entries_)), locations_(std::move(other.locations_))
{
}

ZipReader& ZipReader::operator=(ZipReader&& other) noexcept
{
    // Moving onto itself would otherwise close the handle and then keep the closed one.
    if (this != &other)
    {
        if (unzip_ != nullptr)
            unzClose(Handle(unzip_));
        archive_ = std::move(other.archive_);
        unzip_ = std::exchange(other.unzip_, nullptr);
        entries_ = std::move(other.entries_);
        locations_ = std::move(other.locations_);
    }
    return *this;
}

ZipReader::~ZipReader()
{
    if (unzip_ != nullptr)
        unzClose(Handle(unzip_));
}

// Fills entries_ and locations_ in step: the same index in both means the same entry, so they have
// to grow together.
void ZipReader::ListEntries()
{
    const unzFile unzip = Handle(unzip_);
    unz_global_info64 global{};
    int result = unzGetGlobalInfo64(unzip, &global);
    if (result != UNZ_OK)
        Fail(Describe(result));
    // minizip reads the end record as a first entry when there is none.
    if (global.number_entry == 0)
        return;

    for (result = unzGoToFirstFile(unzip); result == UNZ_OK; result = unzGoToNextFile(unzip))
    {
        unz_file_info64 info{};
        // Called twice: first without a buffer to learn the length of the name, then with a string
        // of exactly that size.
        result = unzGetCurrentFileInfo64(unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        if (result != UNZ_OK)
            break;
        std::string name(info.size_filename, '\0');
        result = unzGetCurrentFileInfo64(unzip, &info, name.data(), name.size(), nullptr, 0, nullptr, 0);
        if (result != UNZ_OK)
            break;
        unz64_file_pos position{};
        // Remembers where the entry's directory record lies, so that Inflate can jump there
        // without walking the list again.
        result = unzGetFilePos64(unzip, &position);
        if (result != UNZ_OK)
            break;
        entries_.push_back({std::move(name), info.uncompressed_size, FromDosDateTime(info.dosDate)});
        // Bit 0 of the flags marks an encrypted entry. It is only recorded here: such an archive
        // can still be listed, and fails when that entry is read.
        locations_.push_back({position.pos_in_zip_directory, position.num_of_file, (info.flag & 1) != 0,
                              static_cast<int>(info.compression_method)});
    }
    // Reaching the end of the list is the one good outcome. Errors from the loop's breaks and from
    // moving on both arrive here, so a partly read directory is refused as a whole.
    if (result != UNZ_END_OF_LIST_OF_FILE)
        Fail(Describe(result));
}

// Ignores case and treats both separators alike, so "Docs\A.txt" finds "docs/a.txt". When several
// entries match, the first in directory order wins.
std::optional<std::size_t> ZipReader::Find(std::string_view name) const
{
    const std::string wanted = NormaliseSeparators(name);
    for (std::size_t index = 0; index < entries_.size(); ++index)
    {
        if (EqualsNoCase(NormaliseSeparators(entries_[index].name), wanted))
            return index;
    }
    return std::nullopt;
}

const ZipEntry& ZipReader::EntryAt(std::size_t index) const
{
    if (index >= entries_.size())
        Fail(Format("there is no entry number %zu", index));
    return entries_[index];
}

// The handle has one current entry at a time, so the sink must not read from this same reader. It
// may have received blocks when this throws, and callers must discard them.
void ZipReader::Inflate(std::size_t index, std::uint64_t sizeLimit,
                        const std::function<void(const char* data, std::size_t size)>& sink)
{
    const ZipEntry& entry = EntryAt(index);
    const Location& location = locations_[index];
    // Checking the declared size is enough to keep the limit, because the loop below never passes
    // on more than that size.
    if (entry.size > sizeLimit)
    {
        FailEntry(index, Format("declares %llu bytes, more than the %llu allowed",
                                static_cast<unsigned long long>(entry.size),
                                static_cast<unsigned long long>(sizeLimit)));
    }
    if (location.encrypted)
        FailEntry(index, "is encrypted");
    // Method 0 is stored data without compression.
    if (location.method != 0 && location.method != Z_DEFLATED)
        FailEntry(index, Format("uses compression method %d, which is not supported", location.method));

    const unzFile unzip = Handle(unzip_);
    const unz64_file_pos position{location.directoryOffset, location.fileNumber};
    int result = unzGoToFilePos64(unzip, &position);
    if (result == UNZ_OK)
        result = unzOpenCurrentFile(unzip);
    if (result != UNZ_OK)
        FailEntry(index, Describe(result));

    // From here on, every way out closes the entry.
    OpenEntry open(unzip);
    std::vector<char> block(BlockSize);
    std::uint64_t total = 0;
    for (;;)
    {
        const int read = unzReadCurrentFile(unzip, block.data(), BlockSize);
        if (read < 0)
            FailEntry(index, Describe(read));
        if (read == 0)
            break;
        total += static_cast<std::uint64_t>(read);
        // Tested before the sink is called, so the surplus block is never delivered. With 100
        // bytes declared, a first block of 101 already fails.
        if (total > entry.size)
            FailEntry(index, "inflates to more than its declared size");
        sink(block.data(), static_cast<std::size_t>(read));
    }
    // The data stopped early without minizip reporting an error.
    if (total < entry.size)
        FailEntry(index, "ends before its declared size");
    result = open.Close();
    if (result != UNZ_OK)
        FailEntry(index, Describe(result));
}

std::string ZipReader::Read(std::size_t index, std::uint64_t sizeLimit)
{
    std::string bytes;
    // An entry claiming 4 GB under a limit of 100 MB reserves 16 MB and then fails in Inflate; a
    // larger entry that is within its limit grows the string as data arrives.
    bytes.reserve(static_cast<std::size_t>(std::min({EntryAt(index).size, sizeLimit, MaxReserve})));
    Inflate(index, sizeLimit, [&bytes](const char* data, std::size_t size) { bytes.append(data, size); });
    return bytes;
}

void ZipReader::ExtractToFile(std::size_t index, const std::filesystem::path& target, std::uint64_t sizeLimit)
{
    // Looked up first, so a wrong index fails before a temporary file is made.
    const std::time_t modified = EntryAt(index).modified;
    Extraction extraction(target);
    Inflate(index, sizeLimit,
            [&extraction](const char* data, std::size_t size) { extraction.Write(data, size); });
    // Reached only when the size and checksum were right; otherwise an existing target keeps its
    // content.
    extraction.Commit(modified);
}

// Returns the path written or, for a folder entry, the folder's path. The folder passed in must
// already exist, since only the levels below it are created, one at a time.
std::filesystem::path ZipReader::ExtractUnder(std::size_t index, const std::filesystem::path& folder,
                                              std::uint64_t sizeLimit)
{
    const std::string& name = EntryAt(index).name;
    if (!IsSafeRelativePath(name))
        FailEntry(index, "would be written outside the extraction folder (absolute path, drive or \"..\")");
    const bool folderEntry = IsFolderEntry(name);
    std::filesystem::path relative = JoinStoredPath({}, name).lexically_normal();
    // A name ending in a separator has an empty last component. Dropping it turns "docs/img/" into
    // "docs/img", so the walk ends at the real folder name.
    if (!relative.has_filename())
        relative = relative.parent_path();
    if (relative.empty() || relative == ".")
        FailEntry(index, "names no file");

    // Walk down folder by folder: a link met on the way could lead anywhere,
    // so the whole path has to consist of real folders below `folder`.
    const std::vector<std::filesystem::path> components(relative.begin(), relative.end());
    std::filesystem::path path = folder;
    std::error_code error;
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        path /= components[i];
        // Asks about the path itself without following a link; an ordinary status query would
        // report the link's destination and hide it.
        const auto status = std::filesystem::symlink_status(path, error);
        if (std::filesystem::is_symlink(status))
            FailEntry(index, "would be written through the symbolic link " + path.string());
        // Only the last component of a file entry may be a file. For "docs/img/a.png" the first
        // two steps need or create folders, and the third accepts a missing file or a regular one,
        // which will be replaced.
        if (i + 1 == components.size() && !folderEntry)
        {
            if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
                FailEntry(index, "would replace " + path.string() + ", which is not a file");
        }
        else if (!std::filesystem::exists(status))
        {
            // A false result without an error means the folder appeared since the status was read,
            // which is fine.
            if (!std::filesystem::create_directory(path, error) && error)
                FailEntry(index, "can't create the folder " + path.string() + ": " + error.message());
        }
        else if (!std::filesystem::is_directory(status))
        {
            FailEntry(index, "needs the folder " + path.string() + ", which is a file");
        }
    }
    // A folder entry is finished once the walk has created it; its data, if it has any, is not
    // read.
    if (!folderEntry)
        ExtractToFile(index, path, sizeLimit);
    return path;
}

// Does not return; callers such as EntryAt rely on that to guard the code after it.
void ZipReader::Fail(const std::string& what) const
{
    throw ZipError(archive_.string() + ": " + what);
}

// The index must already have been checked, as the name is fetched without a range test; callers
// go through EntryAt first. A message reads like: a.zip: entry "x.txt" is encrypted.
void ZipReader::FailEntry(std::size_t index, const std::string& what) const
{
    Fail("entry \"" + entries_[index].name + "\" " + what);
}

} // namespace platform
