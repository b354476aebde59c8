#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace platform
{

enum class MapStatus
{
    Ok,
    OpenFailed,
    MapFailed,
};

// A whole file mapped read-only into memory. An empty file cannot be mapped
// and gives MapFailed, which callers report as such.
class MappedFile
{
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Releases any earlier mapping first. On failure ErrorCode() holds the
    // errno of the step that failed.
    MapStatus Open(const std::filesystem::path& path);
    void Close();

    bool IsOpen() const { return data_ != nullptr; }
    const char* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    std::string_view View() const { return {data_, size_}; }
    int ErrorCode() const { return errorCode_; }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    int errorCode_ = 0;
};

} // namespace platform
