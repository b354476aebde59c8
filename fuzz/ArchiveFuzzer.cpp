// Feeds arbitrary bytes to the archive reader, over memory and over a file.
// The input drives the reading: each step reads a byte that chooses what to
// read next (a scalar, a string, a count and its elements, or a tagged
// object of two small classes that hold further objects), until the archive
// refuses with an ArchiveError. A read may fail with that error and nothing
// else: any crash, sanitizer report or leak is a fault. The two readers must
// agree on every value read and on where the reading stopped.

#include "fuzz/FuzzSupport.h"
#include "platform/core/Archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace
{

// Every object a load made and did not delete: the loader deletes an object
// whose record fails, and an object read twice by reference has no single
// owner, so the fuzzer deletes what is left after each input.
std::set<platform::Serializable*>& Living()
{
    static std::set<platform::Serializable*> living;
    return living;
}

class TrackedObject : public platform::Serializable
{
public:
    TrackedObject() { Living().insert(this); }
    ~TrackedObject() override { Living().erase(this); }
    TrackedObject(const TrackedObject&) = delete;
    TrackedObject& operator=(const TrackedObject&) = delete;
};

// An object holding a number and one further object of any class.
class Holder final : public TrackedObject
{
public:
    static const platform::RuntimeClass Class;
    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    void Serialize(platform::Archive& archive) override
    {
        archive >> number_;
        held_ = archive.ReadObject();
    }

private:
    std::int32_t number_ = 0;
    platform::Serializable* held_ = nullptr;
};

// An object holding a name and a counted list of holders only.
class NamedList final : public TrackedObject
{
public:
    static const platform::RuntimeClass Class;
    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    void Serialize(platform::Archive& archive) override
    {
        archive >> name_;
        const std::uint32_t count = archive.ReadCount();
        for (std::uint32_t i = 0; i < count; ++i)
        {
            archive.ReadObject(&Holder::Class);
        }
    }

private:
    std::string name_;
};

const platform::RuntimeClass Holder::Class("Holder", 1, []() -> platform::Serializable* { return new Holder; });
const platform::RuntimeClass NamedList::Class("NamedList", 2,
                                              []() -> platform::Serializable* { return new NamedList; });

// Reads the archive as the input says and tells what was read, one line per
// step, ending with the refusal.
std::string ReadAll(platform::Archive& archive)
{
    std::string trace;
    try
    {
        for (;;)
        {
            std::uint8_t step = 0;
            archive >> step;
            switch (step % 10)
            {
            case 0:
            {
                std::int8_t value = 0;
                archive >> value;
                trace += "i8 " + std::to_string(value);
                break;
            }
            case 1:
            {
                std::uint16_t value = 0;
                archive >> value;
                trace += "u16 " + std::to_string(value);
                break;
            }
            case 2:
            {
                std::int32_t value = 0;
                archive >> value;
                trace += "i32 " + std::to_string(value);
                break;
            }
            case 3:
            {
                float value = 0.0f;
                archive >> value;
                trace += "f " + std::to_string(value);
                break;
            }
            case 4:
            {
                double value = 0.0;
                archive >> value;
                trace += "d " + std::to_string(value);
                break;
            }
            case 5:
            {
                bool value = false;
                archive >> value;
                trace += value ? "true" : "false";
                break;
            }
            case 6:
            {
                std::string value;
                archive >> value;
                trace += "s " + value;
                break;
            }
            case 7:
            {
                const std::uint32_t count = archive.ReadCount();
                trace += "count " + std::to_string(count);
                for (std::uint32_t i = 0; i < count; ++i)
                {
                    std::uint8_t element = 0;
                    archive >> element;
                    trace += " " + std::to_string(element);
                }
                break;
            }
            case 8:
            {
                const platform::Serializable* object = archive.ReadObject();
                trace += object ? object->GetRuntimeClass().name : "null";
                break;
            }
            default:
            {
                const platform::Serializable* object = archive.ReadObject(&NamedList::Class);
                trace += object ? "list" : "null list";
                break;
            }
            }
            trace += "\n";
        }
    }
    catch (const platform::ArchiveError&)
    {
        trace += "refused after " + std::to_string(archive.BytesLeft()) + " bytes left\n";
    }
    return trace;
}

std::string ReadAndForget(platform::Archive&& archive)
{
    const std::string trace = ReadAll(archive);
    while (!Living().empty())
    {
        delete *Living().begin();
    }
    return trace;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string fromMemory = ReadAndForget(
        platform::Archive::LoadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size)));
    const std::filesystem::path file = ScratchFolder("archive-fuzzer") / "input";
    WriteInput(file, data, size);
    const std::string fromFile = ReadAndForget(platform::Archive::LoadFromFile(file));
    if (fromMemory != fromFile)
    {
        std::abort();
    }
    return 0;
}
