#include "platform/core/MappedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform
{

MappedFile::~MappedFile()
{
    Close();
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      errorCode_(other.errorCode_)
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other)
    {
        Close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        errorCode_ = other.errorCode_;
    }
    return *this;
}

MapStatus MappedFile::Open(const std::filesystem::path& path)
{
    Close();
    errorCode_ = 0;
    // Non-blocking so that a FIFO named by data cannot hang the open; mmap
    // then refuses it like any other file that is not a regular file.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
    {
        errorCode_ = errno;
        return MapStatus::OpenFailed;
    }
    struct stat status;
    void* mapping = MAP_FAILED;
    if (::fstat(descriptor, &status) != 0)
    {
        errorCode_ = errno;
    }
    else
    {
        mapping =
            ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (mapping == MAP_FAILED)
            errorCode_ = errno;
    }
    // The mapping keeps the file alive on its own.
    ::close(descriptor);
    if (mapping == MAP_FAILED)
        return MapStatus::MapFailed;
    data_ = static_cast<const char*>(mapping);
    size_ = static_cast<std::size_t>(status.st_size);
    return MapStatus::Ok;
}

void MappedFile::Close()
{
    if (data_ != nullptr)
        ::munmap(const_cast<char*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}

} // namespace platform
