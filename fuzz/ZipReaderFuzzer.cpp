// Feeds arbitrary bytes to the zip reader as an archive file. Every entry is
// looked up by name, read and extracted below a folder of the fuzzer's. A
// damaged archive may fail with a ZipError and nothing else: any crash,
// sanitizer report or leak is a fault, and so is an extracted file that
// lands outside its folder.

#include "fuzz/FuzzSupport.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace
{

// Entries are small in the corpus; a larger claim is refused rather than
// inflated, so that one input costs little.
constexpr std::uint64_t SizeLimit = 1 << 20;

bool Below(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    const std::filesystem::path relative = path.lexically_normal().lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path scratch = ScratchFolder("zip-reader-fuzzer");
    const std::filesystem::path archive = scratch / "input.zip";
    const std::filesystem::path extracted = scratch / "extracted";
    WriteInput(archive, data, size);
    std::filesystem::remove_all(extracted);
    std::filesystem::create_directories(extracted);
    try
    {
        platform::ZipReader reader(archive);
        for (std::size_t i = 0; i < reader.Entries().size(); ++i)
        {
            if (!reader.Find(reader.Entries()[i].name))
            {
                std::abort();
            }
            try
            {
                reader.Read(i, SizeLimit);
                const std::filesystem::path written = reader.ExtractUnder(i, extracted, SizeLimit);
                if (!Below(written, extracted))
                {
                    std::abort();
                }
            }
            catch (const platform::ZipError&)
            {
                // One damaged entry does not stop the others being read.
            }
        }
    }
    catch (const platform::ZipError&)
    {
    }
    return 0;
}
