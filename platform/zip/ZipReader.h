#pragma once

#include "platform/zip/ZipEntry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// Reads a zip archive made by anyone. Every failure raises ZipError: an
// archive that is missing, truncated or damaged, data that does not inflate or
// whose checksum is wrong, an entry declared larger than the caller's limit or
// inflating to more than it declares, an encrypted entry or an unknown
// compression method, an unsafe entry name on extraction, a failed write.
// The entries are listed once on opening; a damaged directory fails the
// constructor. A reader keeps one position in the archive, so it serves one
// thread at a time.
class ZipReader
{
public:
    static constexpr std::uint64_t DefaultSizeLimit = std::uint64_t{512} * 1024 * 1024;

    explicit ZipReader(std::filesystem::path archive);
    ZipReader(ZipReader&& other) noexcept;
    ZipReader& operator=(ZipReader&& other) noexcept;
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    ~ZipReader();

    const std::filesystem::path& ArchivePath() const { return archive_; }
    const std::vector<ZipEntry>& Entries() const { return entries_; }

    // The index of the first entry with that name, letters compared without
    // regard to case (ASCII, as zip tools do) and '/' equal to '\'.
    std::optional<std::size_t> Find(std::string_view name) const;

    // The entry's bytes.
    std::string Read(std::size_t index, std::uint64_t sizeLimit = DefaultSizeLimit);

    // Writes the entry to `target` (a path the caller chose, not taken from
    // the archive), replacing a file there only when the whole entry was read
    // and checked, and gives it the entry's stored time.
    void ExtractToFile(std::size_t index, const std::filesystem::path& target,
                       std::uint64_t sizeLimit = DefaultSizeLimit);

    // Extracts under `folder` at the path the entry's name gives (folders are
    // created as needed; a folder entry only creates its folder) and returns
    // that path. A name that would lead outside `folder` is refused before
    // anything is written.
    std::filesystem::path ExtractUnder(std::size_t index, const std::filesystem::path& folder,
                                       std::uint64_t sizeLimit = DefaultSizeLimit);

private:
    // Where minizip finds an entry again, and what it needs to know before
    // trying to inflate it.
    struct Location
    {
        std::uint64_t directoryOffset = 0;
        std::uint64_t fileNumber = 0;
        bool encrypted = false;
        int method = 0;
    };

    void ListEntries();
    const ZipEntry& EntryAt(std::size_t index) const;
    // Streams the inflated entry into `sink` in blocks, checking the limit,
    // the declared size and the checksum.
    void Inflate(std::size_t index, std::uint64_t sizeLimit,
                 const std::function<void(const char* data, std::size_t size)>& sink);
    [[noreturn]] void Fail(const std::string& what) const;
    [[noreturn]] void FailEntry(std::size_t index, const std::string& what) const;

    std::filesystem::path archive_;
    void* unzip_ = nullptr; // the minizip handle, kept out of callers' sight
    std::vector<ZipEntry> entries_;
    std::vector<Location> locations_;
};

} // namespace platform
