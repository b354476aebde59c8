/*
 * Stores and loads object graphs as a little-endian byte stream, either in a file through a
 * private buffer or in a string in memory. Classes and objects draw numbers from one shared
 * sequence when they first appear, and later mentions are written as those numbers, so loading
 * must hand out numbers in exactly the order storing did. Text and name lengths are checked
 * against the bytes left before memory is taken for them. The first write error is kept in
 * writeError_, blocks further writing and is thrown again by Close.
 */
#include "platform/core/Archive.h"

#include "platform/core/Strings.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace platform
{

namespace
{

// A reference starts with a 16-bit tag: object 5 is 0x0005, class 5 is 0x8005. 0x7FFF announces a
// 32-bit reference instead, whose top bit marks a class, and 0xFFFF a class described in full at
// this point.
constexpr std::uint16_t NullTag = 0;
constexpr std::uint16_t NewClassTag = 0xFFFF;
constexpr std::uint16_t ClassTag = 0x8000;
constexpr std::uint16_t BigObjectTag = 0x7FFF;
constexpr std::uint32_t BigClassTag = 0x80000000;
// The class library's own limit on the map, so that our files stay readable
// by readers that keep to it.
constexpr std::uint32_t MaxMapIndex = 0x3FFFFFFE;

constexpr std::uint16_t WideStringMarker = 0xFFFE;

std::string SystemMessage(int error)
{
    return std::generic_category().message(error);
}

using ClassRegistry = std::map<std::string, const RuntimeClass*, std::less<>>;

// A function-local static, so classes registering from static constructors in
// any translation unit find it built.
ClassRegistry& Registry()
{
    static ClassRegistry registry;
    return registry;
}

// Strings written by the wide form of the class library hold UTF-16 units;
// they go through UTF-8 so that the one Windows-1252 table in Strings decides
// what every character becomes.
std::string Utf16ToCp1252(const std::string& units, std::size_t count)
{
    // The units are stored low byte first, and count is in units, so the string must hold at least
    // twice as many bytes.
    auto unit = [&](std::size_t i)
    {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(units[2 * i])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(units[2 * i + 1])) << 8;
    };
    std::string utf8;
    utf8.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        std::uint32_t code = unit(i);
        if (code >= 0xD800 && code <= 0xDFFF)
        {
            const bool paired =
                code <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF;
            if (!paired)
            {
                // Half of a surrogate pair on its own is no character; it becomes a question mark
                // and reading goes on with the next unit.
                utf8 += '?';
                continue;
            }
            // Joins both halves and steps over the second: D83D DE00 gives 0x10000 + (0x3D << 10)
            // + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(++i) - 0xDC00);
        }
        if (code < 0x80)
        {
            utf8 += static_cast<char>(code);
        }
        else if (code < 0x800)
        {
            // For example 0xE9 becomes the bytes C3 A9.
            utf8 += static_cast<char>(0xC0 | code >> 6);
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            utf8 += static_cast<char>(0xE0 | code >> 12);
            utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            utf8 += static_cast<char>(0xF0 | code >> 18);
            utf8 += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return Utf8ToCp1252(utf8);
}

} // namespace

// The registry keeps the address of this object, so it must neither move nor be destroyed while
// class names can still be looked up.
RuntimeClass::RuntimeClass(const char* className, std::uint16_t classSchema, Serializable* (*factory)())
    : name(className), schema(classSchema), create(factory)
{
    // A second class under a taken name is a programming error; the first one
    // keeps the name so that loading does not depend on link order.
    Registry().emplace(className, this);
}

const RuntimeClass* RuntimeClass::Find(std::string_view className)
{
    const ClassRegistry& registry = Registry();
    // The registry's transparent comparison lets a string_view be searched without building a
    // string.
    const auto found = registry.find(className);
    return found == registry.end() ? nullptr : found->second;
}

Archive::Archive(bool storing, bool memory, std::FILE* file, std::filesystem::path path)
    : storing_(storing), memoryArchive_(memory), file_(file), path_(std::move(path))
{
    if (file_ != nullptr)
    {
        buffer_.resize(BufferSize);
        // A file opened for loading gets no room for writing. ReleaseFile, a failed flush and
        // moving the archive away all set the limit back to 0.
        writeLimit_ = storing_ ? BufferSize : 0;
    }
}

Archive Archive::StoreToFile(const std::filesystem::path& path, const std::filesystem::path& shownName)
{
    // An existing file is emptied as soon as it is opened. The "e" keeps the descriptor from being
    // inherited by programs started later.
    std::FILE* file = std::fopen(path.c_str(), "wbe");
    if (file == nullptr)
    {
        throw ArchiveError("Cannot open " + (shownName.empty() ? path : shownName).string() +
                           " for writing: " + SystemMessage(errno));
    }
    // Our own buffer is the only one, so every failed write shows at once.
    std::setvbuf(file, nullptr, _IONBF, 0);
    Archive archive(true, false, file, path);
    archive.shownName_ = shownName;
    return archive;
}

Archive Archive::LoadFromFile(const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr)
    {
        throw ArchiveError("Cannot open " + path.string() + " for reading: " + SystemMessage(errno));
    }
    struct stat status = {};
    std::string problem;
    // Asks about the open descriptor, not the path, so the answer concerns the very file that will
    // be read.
    if (fstat(fileno(file), &status) != 0)
    {
        problem = SystemMessage(errno);
    }
    else if (S_ISDIR(status.st_mode))
    {
        // Opening a directory for reading can succeed, so it is turned down here with the usual
        // system message.
        problem = SystemMessage(EISDIR);
    }
    else if (!S_ISREG(status.st_mode))
    {
        // Reading is bounded by the size at open, which only a regular file has.
        problem = "not a regular file";
    }
    if (!problem.empty())
    {
        std::fclose(file);
        throw ArchiveError("Cannot open " + path.string() + " for reading: " + problem);
    }
    std::setvbuf(file, nullptr, _IONBF, 0);
    Archive archive(false, false, file, path);
    archive.fileSize_ = static_cast<std::uint64_t>(status.st_size);
    return archive;
}

Archive Archive::StoreToMemory()
{
    return Archive(true, true, nullptr, {});
}

Archive Archive::LoadFromMemory(std::string_view bytes)
{
    Archive archive(false, true, nullptr, {});
    archive.memory_.assign(bytes);
    return archive;
}

// The assignment begins by looking at file_, so the members need their default values before it
// runs.
Archive::Archive(Archive&& other) noexcept
{
    *this = std::move(other);
}

Archive& Archive::operator=(Archive&& other) noexcept
{
    if (this == &other)
    {
        return *this;
    }
    // Flushes and closes the file held until now. A write error found here is then overwritten by
    // the other archive's state, so call Close beforehand if the outcome matters.
    ReleaseFile();
    storing_ = other.storing_;
    memoryArchive_ = other.memoryArchive_;
    file_ = std::exchange(other.file_, nullptr);
    path_ = std::move(other.path_);
    shownName_ = std::move(other.shownName_);
    writeError_ = std::move(other.writeError_);
    fileSize_ = std::exchange(other.fileSize_, 0);
    fileOffset_ = std::exchange(other.fileOffset_, 0);
    buffer_ = std::move(other.buffer_);
    bufferPos_ = std::exchange(other.bufferPos_, 0);
    bufferEnd_ = std::exchange(other.bufferEnd_, 0);
    writeLimit_ = std::exchange(other.writeLimit_, 0);
    memory_ = std::move(other.memory_);
    memoryPos_ = std::exchange(other.memoryPos_, 0);
    // Numbering starts at 1 because 0 is the null tag.
    nextIndex_ = std::exchange(other.nextIndex_, 1);
    storedIndex_ = std::move(other.storedIndex_);
    loaded_ = std::move(other.loaded_);
    return *this;
}

Archive::~Archive()
{
    ReleaseFile();
}

// Call this after storing to learn whether the last bytes reached the file; the destructor does
// the same release but reports nothing. A second call finds no file, yet throws again if an error
// was recorded.
void Archive::Close()
{
    ReleaseFile();
    if (!writeError_.empty())
    {
        throw ArchiveError(writeError_);
    }
}

void Archive::ReleaseFile() noexcept
{
    if (file_ == nullptr)
    {
        return;
    }
    if (storing_)
    {
        // After an earlier failure the buffered bytes are not tried again, and the first error is
        // the one that stays. The file is still closed below.
        if (writeError_.empty() && bufferEnd_ > 0 &&
            std::fwrite(buffer_.data(), 1, bufferEnd_, file_) != bufferEnd_)
        {
            writeError_ = "Cannot write " + Describe() + ": " + SystemMessage(errno);
        }
        if (std::fflush(file_) != 0 && writeError_.empty())
        {
            writeError_ = "Cannot write " + Describe() + ": " + SystemMessage(errno);
        }
    }
    // Closing can itself report a failed write, which matters only when storing.
    if (std::fclose(file_) != 0 && storing_ && writeError_.empty())
    {
        writeError_ = "Cannot write " + Describe() + ": " + SystemMessage(errno);
    }
    file_ = nullptr;
    // With sizes and positions at zero BytesLeft is 0, so reading from a closed file archive ends
    // in the error of Need.
    writeLimit_ = 0;
    fileSize_ = 0;
    fileOffset_ = 0;
    bufferPos_ = 0;
    bufferEnd_ = 0;
}

std::uint64_t Archive::BytesLeft() const
{
    if (storing_)
    {
        return 0;
    }
    if (memoryArchive_)
    {
        return memory_.size() - memoryPos_;
    }
    // Adds the part not yet fetched from the file to the part still waiting in the buffer. With a
    // 10-byte file fully buffered and 4 bytes consumed, that is 0 + 6.
    return fileSize_ - fileOffset_ + (bufferEnd_ - bufferPos_);
}

std::string Archive::Describe() const
{
    if (memoryArchive_)
    {
        return "memory archive";
    }
    return (shownName_.empty() ? path_ : shownName_).string();
}

void Archive::RequireStoring() const
{
    if (!storing_)
    {
        throw ArchiveError(Describe() + ": writing to an archive opened for loading");
    }
    if (!memoryArchive_ && file_ == nullptr)
    {
        throw ArchiveError(Describe() + ": writing to a closed archive");
    }
    // Once a write has failed, later ones repeat the first message instead of leaving a gap in the
    // file.
    if (!writeError_.empty())
    {
        throw ArchiveError(writeError_);
    }
}

void Archive::RequireLoading() const
{
    if (storing_)
    {
        throw ArchiveError(Describe() + ": reading from an archive opened for storing");
    }
}

// Callers use this before allocating, so a damaged length cannot ask for more memory than the
// remaining data would fill.
void Archive::Need(std::uint64_t size) const
{
    const std::uint64_t left = BytesLeft();
    if (size > left)
    {
        throw ArchiveError(Describe() + ": unexpected end of data (" + std::to_string(size) +
                           " bytes needed, " + std::to_string(left) + " left)");
    }
}

void Archive::FlushBuffer()
{
    if (bufferEnd_ > 0 && std::fwrite(buffer_.data(), 1, bufferEnd_, file_) != bufferEnd_)
    {
        writeError_ = "Cannot write " + Describe() + ": " + SystemMessage(errno);
        // Takes away the buffer's room, so that the next write goes through RequireStoring and
        // meets the recorded error.
        writeLimit_ = 0;
        throw ArchiveError(writeError_);
    }
    bufferEnd_ = 0;
}

// Call it only when the buffer is used up and Need has shown that bytes remain. At the end of the
// file it would fetch nothing, and the loop in Read would not advance.
void Archive::FillBuffer()
{
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), fileSize_ - fileOffset_));
    const std::size_t got = std::fread(buffer_.data(), 1, wanted, file_);
    if (got != wanted)
    {
        // The amount wanted comes from the size at opening, so a short read means an error or a
        // file that has shrunk since.
        throw ArchiveError(
            "Cannot read " + Describe() + ": " +
            (std::ferror(file_) ? SystemMessage(errno) : std::string("the file became shorter")));
    }
    fileOffset_ += got;
    bufferPos_ = 0;
    bufferEnd_ = got;
}

void Archive::Write(const void* data, std::size_t size)
{
    // Texts are short: most fit in the buffer's room.
    if (size != 0 && HasRoom(size))
    {
        std::memcpy(buffer_.data() + bufferEnd_, data, size);
        bufferEnd_ += size;
        return;
    }
    // Checked even for an empty write, so that a wrong direction or a closed file shows at once.
    RequireStoring();
    if (size == 0)
    {
        return;
    }
    const auto* bytes = static_cast<const char*>(data);
    if (memoryArchive_)
    {
        memory_.append(bytes, size);
        return;
    }
    while (size > 0)
    {
        // A full buffer is flushed only when more bytes follow; otherwise it waits for the next
        // write or for ReleaseFile. Data larger than the buffer passes through it in pieces.
        if (bufferEnd_ == buffer_.size())
        {
            FlushBuffer();
        }
        const std::size_t part = std::min(size, buffer_.size() - bufferEnd_);
        std::memcpy(buffer_.data() + bufferEnd_, bytes, part);
        bufferEnd_ += part;
        bytes += part;
        size -= part;
    }
}

void Archive::Read(void* data, std::size_t size)
{
    if (Buffered(size))
    {
        std::memcpy(data, buffer_.data() + bufferPos_, size);
        bufferPos_ += size;
        return;
    }
    RequireLoading();
    // The whole size is checked before the first byte is copied, so running out of data leaves the
    // target untouched.
    Need(size);
    if (size == 0)
    {
        return;
    }
    auto* bytes = static_cast<char*>(data);
    if (memoryArchive_)
    {
        std::memcpy(bytes, memory_.data() + memoryPos_, size);
        memoryPos_ += size;
        return;
    }
    while (size > 0)
    {
        if (bufferPos_ == bufferEnd_)
        {
            FillBuffer();
        }
        const std::size_t part = std::min(size, bufferEnd_ - bufferPos_);
        std::memcpy(bytes, buffer_.data() + bufferPos_, part);
        bufferPos_ += part;
        bytes += part;
        size -= part;
    }
}

void Archive::WriteLittleEndianUnbuffered(std::uint64_t value, std::size_t size)
{
    // Size must not exceed 8. The lowest byte goes first: 0x1234 in two bytes is 34 12.
    unsigned char bytes[8];
    for (std::size_t i = 0; i < size; ++i)
    {
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    }
    Write(bytes, size);
}

std::uint64_t Archive::ReadLittleEndianUnbuffered(std::size_t size)
{
    unsigned char bytes[8];
    Read(bytes, size);
    return LittleEndian(bytes, size);
}

Archive& Archive::WriteText(std::string_view text)
{
    const std::size_t length = text.size();
    if (length < 0xFF)
    {
        WriteLittleEndian(length, 1);
    }
    else if (length < WideStringMarker)
    {
        WriteLittleEndian(0xFF, 1);
        WriteLittleEndian(length, 2);
    }
    else if (length < 0xFFFFFFFF)
    {
        // 65534 and 65535 come here although they fit in 16 bits, because those two values already
        // mean the wide marker and the long form. 65534 is written as FF FF FF FE FF 00 00, while
        // 255 is just FF FF 00.
        WriteLittleEndian(0xFF, 1);
        WriteLittleEndian(0xFFFF, 2);
        WriteLittleEndian(length, 4);
    }
    else
    {
        throw ArchiveError(Describe() + ": string of " + std::to_string(length) +
                           " bytes is too long to store");
    }
    Write(text.data(), length);
    return *this;
}

// Returns the length in characters as stored: bytes for narrow text, 16-bit units when wide is
// set. FF FE FF 05 announces five units, ten bytes.
std::uint32_t Archive::ReadStringLength(bool& wide)
{
    wide = false;
    const auto byteLength = static_cast<std::uint32_t>(ReadLittleEndian(1));
    if (byteLength < 0xFF)
    {
        return byteLength;
    }
    auto wordLength = static_cast<std::uint32_t>(ReadLittleEndian(2));
    if (wordLength == WideStringMarker)
    {
        // The length after the marker has the same form, except that 65534
        // is then a length like any other.
        wide = true;
        const auto wideByteLength = static_cast<std::uint32_t>(ReadLittleEndian(1));
        if (wideByteLength < 0xFF)
        {
            return wideByteLength;
        }
        wordLength = static_cast<std::uint32_t>(ReadLittleEndian(2));
    }
    if (wordLength < 0xFFFF)
    {
        return wordLength;
    }
    return static_cast<std::uint32_t>(ReadLittleEndian(4));
}

Archive& Archive::ReadText(std::string& text)
{
    bool wide = false;
    const std::uint32_t length = ReadStringLength(wide);
    if (length == 0)
    {
        text.clear();
        return *this;
    }
    // Widened to 64 bits first, since doubling a large 32-bit length would overflow.
    const std::uint64_t size = static_cast<std::uint64_t>(length) * (wide ? 2 : 1);
    Need(size);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    Read(bytes.data(), bytes.size());
    text = wide ? Utf16ToCp1252(bytes, length) : std::move(bytes);
    return *this;
}

void Archive::WriteCount(std::uint32_t count)
{
    // 65535 itself needs the long form, as that value is the escape: FF FF FF FF 00 00.
    if (count < 0xFFFF)
    {
        WriteLittleEndian(count, 2);
    }
    else
    {
        WriteLittleEndian(0xFFFF, 2);
        WriteLittleEndian(count, 4);
    }
}

std::uint32_t Archive::ReadCount()
{
    auto count = static_cast<std::uint32_t>(ReadLittleEndian(2));
    if (count == 0xFFFF)
    {
        count = static_cast<std::uint32_t>(ReadLittleEndian(4));
    }
    // Assumes that each element takes at least one byte, so elements that store nothing cannot be
    // counted this way.
    if (count > BytesLeft())
    {
        throw ArchiveError(Describe() + ": count of " + std::to_string(count) + " elements exceeds the " +
                           std::to_string(BytesLeft()) + " bytes left");
    }
    return count;
}

std::uint32_t Archive::TakeIndex()
{
    // Both directions use this counter. When loading, each number taken is followed by a new entry
    // in loaded_, so number n is found at position n - 1.
    if (nextIndex_ > MaxMapIndex)
    {
        throw ArchiveError(Describe() + ": too many objects in one archive");
    }
    return nextIndex_++;
}

void Archive::WriteReference(std::uint32_t index, bool isClass)
{
    // 0x7FFF must take the long form: with the class bit it would become 0xFFFF, the tag for a new
    // class.
    if (index < BigObjectTag)
    {
        WriteLittleEndian(isClass ? (ClassTag | index) : index, 2);
    }
    else
    {
        WriteLittleEndian(BigObjectTag, 2);
        WriteLittleEndian(isClass ? (BigClassTag | index) : index, 4);
    }
}

void Archive::WriteObject(const Serializable* object)
{
    RequireStoring();
    if (object == nullptr)
    {
        WriteLittleEndian(NullTag, 2);
        return;
    }
    // Objects are recognised by address, so they must stay alive and in place until storing ends;
    // a reused address would be written as a reference to the earlier object.
    if (const auto stored = storedIndex_.find(object); stored != storedIndex_.end())
    {
        WriteReference(stored->second, false);
        return;
    }
    const RuntimeClass& runtimeClass = object->GetRuntimeClass();
    if (const auto stored = storedIndex_.find(&runtimeClass); stored != storedIndex_.end())
    {
        WriteReference(stored->second, true);
    }
    else
    {
        const std::size_t nameLength = std::strlen(runtimeClass.name);
        if (nameLength > 0xFFFF)
        {
            throw ArchiveError(Describe() + ": class name too long to store");
        }
        WriteLittleEndian(NewClassTag, 2);
        WriteLittleEndian(runtimeClass.schema, 2);
        WriteLittleEndian(nameLength, 2);
        Write(runtimeClass.name, nameLength);
        // The class takes its number before the object does. The first object stored makes its
        // class 1 and itself 2; another of the same class is written with tag 0x8001 and becomes
        // 3, and meeting the first again writes just 0x0002.
        storedIndex_.emplace(&runtimeClass, TakeIndex());
    }
    // Numbered before its record, so that the record may refer back to it.
    storedIndex_.emplace(object, TakeIndex());
    // Storing only reads the object; Serialize is one non-const function for
    // both directions.
    const_cast<Serializable*>(object)->Serialize(*this);
}

const RuntimeClass* Archive::ReadNewClass()
{
    const auto schema = static_cast<std::uint16_t>(ReadLittleEndian(2));
    const auto nameLength = static_cast<std::size_t>(ReadLittleEndian(2));
    Need(nameLength);
    std::string name(nameLength, '\0');
    Read(name.data(), nameLength);
    const RuntimeClass* runtimeClass = RuntimeClass::Find(name);
    if (runtimeClass == nullptr)
    {
        throw ArchiveError(Describe() + ": unknown class \"" + name + "\"");
    }
    // Schemas must match exactly; neither older nor newer records are converted.
    if (runtimeClass->schema != schema)
    {
        throw ArchiveError(Describe() + ": class \"" + name + "\" has schema " + std::to_string(schema) +
                           ", this program reads schema " + std::to_string(runtimeClass->schema));
    }
    TakeIndex();
    // A null object marks the entry as a class, which ReadObject uses to tell the two kinds of
    // reference apart.
    loaded_.push_back({runtimeClass, nullptr});
    return runtimeClass;
}

const Archive::LoadedEntry& Archive::Loaded(std::uint32_t index) const
{
    // A null class marks an object whose loading failed; its number is as unusable as one never
    // given out.
    if (index == 0 || index > loaded_.size() || loaded_[index - 1].runtimeClass == nullptr)
    {
        throw ArchiveError(Describe() + ": reference to undefined index " + std::to_string(index));
    }
    return loaded_[index - 1];
}

// Returns null for a stored null pointer, whatever class is expected. A reference to an object
// already read returns the same pointer again, so callers must see to it that it is deleted only
// once.
Serializable* Archive::ReadObject(const RuntimeClass* expected)
{
    RequireLoading();
    auto checkClass = [&](const RuntimeClass& found)
    {
        // Only the very same class passes, not one derived from it; a null expectation accepts any
        // class.
        if (expected != nullptr && expected != &found)
        {
            throw ArchiveError(Describe() + ": expected an object of class \"" + expected->name +
                               "\", found \"" + found.name + "\"");
        }
    };

    const auto tag = static_cast<std::uint16_t>(ReadLittleEndian(2));
    if (tag == NullTag)
    {
        return nullptr;
    }
    const RuntimeClass* runtimeClass = nullptr;
    if (tag == NewClassTag)
    {
        runtimeClass = ReadNewClass();
    }
    else
    {
        std::uint32_t reference = 0;
        if (tag == BigObjectTag)
        {
            reference = static_cast<std::uint32_t>(ReadLittleEndian(4));
        }
        else
        {
            // Brings the short form into the long one, so that one test below serves both: 0x8001
            // becomes 0x80000001.
            reference = (tag & ClassTag) != 0 ? (BigClassTag | (tag & ~ClassTag)) : tag;
        }
        if ((reference & BigClassTag) == 0)
        {
            // The long form of the null tag is still a null pointer.
            if (reference == 0)
            {
                return nullptr;
            }
            const LoadedEntry& entry = Loaded(reference);
            if (entry.object == nullptr)
            {
                throw ArchiveError(Describe() + ": object reference " + std::to_string(reference) +
                                   " names a class");
            }
            checkClass(*entry.runtimeClass);
            return entry.object;
        }
        const std::uint32_t classIndex = reference & ~BigClassTag;
        const LoadedEntry& entry = Loaded(classIndex);
        if (entry.object != nullptr)
        {
            throw ArchiveError(Describe() + ": class reference " + std::to_string(classIndex) +
                               " names an object");
        }
        // Copied out because entry refers into loaded_, which may move its elements when it grows
        // below.
        runtimeClass = entry.runtimeClass;
    }
    checkClass(*runtimeClass);
    if (runtimeClass->create == nullptr)
    {
        throw ArchiveError(Describe() + ": class \"" + std::string(runtimeClass->name) +
                           "\" cannot be created");
    }
    // Owned here until its record has been read in full, so a failed read
    // does not leak it.
    std::unique_ptr<Serializable> object(runtimeClass->create());
    TakeIndex();
    // Objects nested in the record add entries of their own, so the position is remembered for the
    // failure path.
    const std::size_t position = loaded_.size();
    // Entered before the record is read, matching WriteObject, so that the record can refer back
    // to its own object. Such a reference yields an object that is still only partly loaded.
    loaded_.push_back({runtimeClass, object.get()});
    try
    {
        object->Serialize(*this);
    }
    catch (...)
    {
        // Its number stays taken, but no later reference may reach the deleted object.
        loaded_[position] = {nullptr, nullptr};
        throw;
    }
    return object.release();
}

} // namespace platform
