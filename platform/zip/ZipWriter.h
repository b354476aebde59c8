#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{

// Creates a zip archive of deflated entries. The archive is built in a
// temporary file beside its path and only replaces whatever is there when
// Close succeeds; a writer destroyed without a successful Close leaves the
// old file (or none) in place.
//
// Every failure raises ZipError. A source file that cannot be opened is
// refused before anything is written, so the archive stays usable and the
// caller may go on adding; any later failure spoils the archive and Close
// reports it.
class ZipWriter
{
public:
    explicit ZipWriter(std::filesystem::path archive);
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;
    ~ZipWriter();

    // Adds the file's contents under `entryName` (stored as given: 8-bit
    // bytes, separators as the caller writes them). The entry's time is
    // `modified`, else the file's own modification time.
    void AddFile(std::string_view entryName, const std::filesystem::path& source,
                 std::optional<std::time_t> modified = std::nullopt);
    void AddBytes(std::string_view entryName, std::string_view bytes, std::time_t modified);

    // Writes the central directory and puts the archive in place.
    void Close();

private:
    void BeginEntry(std::string_view entryName, std::time_t modified, std::uint64_t size);
    void WriteEntry(const char* data, std::size_t size);
    void EndEntry();
    void Discard();
    [[noreturn]] void Fail(const std::string& what);

    std::filesystem::path archive_;
    std::filesystem::path temporary_;
    void* zip_ = nullptr; // the minizip handle, kept out of callers' sight
    bool spoiled_ = false;
    std::string failure_;
};

} // namespace platform
