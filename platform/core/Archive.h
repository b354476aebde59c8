#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// The one error every archive failure raises: a short file, a bad tag, a count
// or length larger than what is left, an unknown class, a schema mismatch, a
// failed read or write.
class ArchiveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Archive;
class Serializable;

// The run-time record of a class whose objects travel through archives by
// name. Instances are static; the constructor enters the class in the
// program-wide registry that loading looks names up in.
struct RuntimeClass
{
    RuntimeClass(const char* name, std::uint16_t schema, Serializable* (*create)());

    const char* name;
    std::uint16_t schema;
    Serializable* (*create)();

    // The registered class of that exact name, or nullptr.
    static const RuntimeClass* Find(std::string_view name);
};

// Base of every object stored through the tagged-object form.
class Serializable
{
public:
    virtual ~Serializable() = default;
    virtual const RuntimeClass& GetRuntimeClass() const = 0;
    virtual void Serialize(Archive& archive) = 0;
};

// The binary archive of the programs' data files: little-endian scalars, counted
// 8-bit strings, counts and tagged object records, over a buffered file or
// over memory. Loading never trusts a size it reads: every read is checked
// against the bytes left and raises ArchiveError when they are too few.
class Archive
{
public:
    static constexpr std::size_t BufferSize = 16384;

    // File archives. Opening failures raise ArchiveError; `path` is kept for
    // FilePath(). A file written in place of another (see ArchiveFile.h) is
    // named in messages by `shownName`, the file the person knows.
    static Archive StoreToFile(const std::filesystem::path& path,
                               const std::filesystem::path& shownName = {});
    static Archive LoadFromFile(const std::filesystem::path& path);
    // Memory archives: StoreToMemory collects into Bytes(); LoadFromMemory
    // reads a copy of `bytes`.
    static Archive StoreToMemory();
    static Archive LoadFromMemory(std::string_view bytes);

    Archive(Archive&& other) noexcept;
    Archive& operator=(Archive&& other) noexcept;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    // Flushes a storing file archive; errors at this point are swallowed, so
    // call Close() where a failed write must be reported.
    ~Archive();

    bool IsStoring() const { return storing_; }
    bool IsLoading() const { return !storing_; }
    const std::filesystem::path& FilePath() const { return path_; }

    // Writes what is buffered and closes the file; raises ArchiveError when
    // the data did not reach the file.
    void Close();
    // The bytes written so far to a memory archive.
    const std::string& Bytes() const { return memory_; }
    // Bytes not yet read (loading).
    std::uint64_t BytesLeft() const;

    void Write(const void* data, std::size_t size);
    void Read(void* data, std::size_t size);

    // Numbers are written inline, as they are read.
    Archive& operator<<(std::int8_t value)
    {
        WriteLittleEndian(static_cast<std::uint8_t>(value), 1);
        return *this;
    }
    Archive& operator<<(std::uint8_t value)
    {
        WriteLittleEndian(value, 1);
        return *this;
    }
    Archive& operator<<(std::int16_t value)
    {
        WriteLittleEndian(static_cast<std::uint16_t>(value), 2);
        return *this;
    }
    Archive& operator<<(std::uint16_t value)
    {
        WriteLittleEndian(value, 2);
        return *this;
    }
    Archive& operator<<(std::int32_t value)
    {
        WriteLittleEndian(static_cast<std::uint32_t>(value), 4);
        return *this;
    }
    Archive& operator<<(std::uint32_t value)
    {
        WriteLittleEndian(value, 4);
        return *this;
    }
    Archive& operator<<(float value)
    {
        WriteLittleEndian(std::bit_cast<std::uint32_t>(value), 4);
        return *this;
    }
    Archive& operator<<(double value)
    {
        WriteLittleEndian(std::bit_cast<std::uint64_t>(value), 8);
        return *this;
    }
    Archive& operator<<(bool value) // one byte, 1 or 0
    {
        WriteLittleEndian(value ? 1 : 0, 1);
        return *this;
    }
    // Texts are mostly short: one that fits the buffer's room is copied in
    // place behind its length byte.
    Archive& operator<<(std::string_view text)
    {
        const std::size_t length = text.size();
        if (length < 0xFF && HasRoom(length + 1))
        {
            char* out = buffer_.data() + bufferEnd_;
            out[0] = static_cast<char>(length);
            if (length != 0)
            {
                std::memcpy(out + 1, text.data(), length);
            }
            bufferEnd_ += length + 1;
            return *this;
        }
        return WriteText(text);
    }
    Archive& operator<<(const std::string& text) { return *this << std::string_view(text); }
    Archive& operator<<(const char* text) { return *this << std::string_view(text); }

    // Numbers are read inline: an archive is mostly numbers.
    Archive& operator>>(std::int8_t& value)
    {
        value = static_cast<std::int8_t>(ReadLittleEndian(1));
        return *this;
    }
    Archive& operator>>(std::uint8_t& value)
    {
        value = static_cast<std::uint8_t>(ReadLittleEndian(1));
        return *this;
    }
    Archive& operator>>(std::int16_t& value)
    {
        value = static_cast<std::int16_t>(ReadLittleEndian(2));
        return *this;
    }
    Archive& operator>>(std::uint16_t& value)
    {
        value = static_cast<std::uint16_t>(ReadLittleEndian(2));
        return *this;
    }
    Archive& operator>>(std::int32_t& value)
    {
        value = static_cast<std::int32_t>(ReadLittleEndian(4));
        return *this;
    }
    Archive& operator>>(std::uint32_t& value)
    {
        value = static_cast<std::uint32_t>(ReadLittleEndian(4));
        return *this;
    }
    Archive& operator>>(float& value)
    {
        value = std::bit_cast<float>(static_cast<std::uint32_t>(ReadLittleEndian(4)));
        return *this;
    }
    Archive& operator>>(double& value)
    {
        value = std::bit_cast<double>(ReadLittleEndian(8));
        return *this;
    }
    Archive& operator>>(bool& value)
    {
        value = ReadLittleEndian(1) != 0;
        return *this;
    } // any non-zero byte is true
    // A short text lying whole in the buffer is taken from there.
    Archive& operator>>(std::string& text)
    {
        if (Buffered(1))
        {
            const auto length = static_cast<unsigned char>(buffer_[bufferPos_]);
            if (length < 0xFF && Buffered(std::size_t{1} + length))
            {
                text.assign(buffer_.data() + bufferPos_ + 1, length);
                bufferPos_ += std::size_t{1} + length;
                return *this;
            }
        }
        return ReadText(text);
    }

    // Element counts of lists: uint16, or 65535 followed by a uint32. Every
    // element takes at least one byte, so a count larger than the bytes left
    // raises before a caller reserves room for it.
    void WriteCount(std::uint32_t count);
    std::uint32_t ReadCount();

    // Tagged object records. Writing a null pointer writes the null tag; an
    // object already written in this archive is written as a back-reference.
    void WriteObject(const Serializable* object);
    // A new object is created through its registered class and owned by the
    // caller; a back-reference returns the object read earlier (not a new
    // one); the null tag gives nullptr. When `expected` is given, an object of
    // another class is an ArchiveError.
    Serializable* ReadObject(const RuntimeClass* expected = nullptr);

private:
    // One entry of the loading side's map: a class record (object null) or an
    // object together with its class.
    struct LoadedEntry
    {
        const RuntimeClass* runtimeClass;
        Serializable* object;
    };

    Archive(bool storing, bool memory, std::FILE* file, std::filesystem::path path);

    void RequireStoring() const;
    void RequireLoading() const;
    void Need(std::uint64_t size) const; // raises when fewer bytes are left
    std::string Describe() const;        // the path, or that it is memory, for messages

    void FlushBuffer();
    void FillBuffer();
    // Writes the buffer and closes the file without raising; a failure is kept
    // in writeError_ for Close() to report.
    void ReleaseFile() noexcept;

    // Whether the next `size` bytes of a file being stored fit in its
    // buffer, as most writes find them.
    bool HasRoom(std::size_t size) const { return bufferEnd_ + size <= writeLimit_; }
    void WriteLittleEndian(std::uint64_t value, std::size_t size)
    {
        if (HasRoom(size))
        {
            char* out = buffer_.data() + bufferEnd_;
            if constexpr (std::endian::native == std::endian::little)
            {
                std::memcpy(out, &value, size);
            }
            else
            {
                for (std::size_t i = 0; i < size; ++i)
                {
                    out[i] = static_cast<char>(value >> (8 * i));
                }
            }
            bufferEnd_ += size;
            return;
        }
        WriteLittleEndianUnbuffered(value, size);
    }
    void WriteLittleEndianUnbuffered(std::uint64_t value, std::size_t size);
    static std::uint64_t LittleEndian(const unsigned char* bytes, std::size_t size)
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
        {
            value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
        }
        return value;
    }
    // Whether the next `size` bytes of a file being loaded are already
    // buffered, as most reads find them.
    bool Buffered(std::size_t size) const
    {
        return !storing_ && !memoryArchive_ && size <= bufferEnd_ - bufferPos_;
    }
    std::uint64_t ReadLittleEndian(std::size_t size)
    {
        if (Buffered(size))
        {
            const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_.data() + bufferPos_);
            bufferPos_ += size;
            return LittleEndian(bytes, size);
        }
        return ReadLittleEndianUnbuffered(size);
    }
    std::uint64_t ReadLittleEndianUnbuffered(std::size_t size);
    std::uint32_t ReadStringLength(bool& wide);
    // The text forms that do not fit the buffer, or take a longer length.
    Archive& WriteText(std::string_view text);
    Archive& ReadText(std::string& text);

    std::uint32_t TakeIndex();
    void WriteReference(std::uint32_t index, bool isClass);
    const RuntimeClass* ReadNewClass();
    const LoadedEntry& Loaded(std::uint32_t index) const;

    bool storing_ = false;
    bool memoryArchive_ = false;
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::filesystem::path shownName_;
    std::string writeError_;       // the first failed write; every later write and Close() raise it
    std::uint64_t fileSize_ = 0;   // loading from a file: its size at open
    std::uint64_t fileOffset_ = 0; // loading from a file: bytes consumed into the buffer
    std::vector<char> buffer_;
    std::size_t bufferPos_ = 0;
    std::size_t bufferEnd_ = 0;
    // Storing into a file without a failed write: the buffer's size, so that
    // one comparison tells whether a write fits; 0 otherwise.
    std::size_t writeLimit_ = 0;
    std::string memory_; // memory archives
    std::size_t memoryPos_ = 0;

    // Tagged-object maps: classes and objects share one numbering from 1.
    std::uint32_t nextIndex_ = 1;
    std::map<const void*, std::uint32_t> storedIndex_; // class records and objects written
    std::vector<LoadedEntry> loaded_;                  // index i at [i - 1]
};

} // namespace platform
