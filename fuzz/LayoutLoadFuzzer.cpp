// Feeds arbitrary bytes to the layout loader. A load may refuse the bytes
// with an ArchiveError and nothing else: any crash, sanitizer report or leak
// is a fault. The document is freed after every input, so whatever the
// loader left half-built is freed too.
//
// "--write-seeds=<folder>" writes the starting corpus there and ends
// (libFuzzer passes flags that begin with "--" over).

#include "app/LayoutGlobals.h"
#include "app/ProgramIdentity.h"
#include "app/TrackDoc.h"
#include "fuzz/LayoutSeeds.h"
#include "platform/core/Archive.h"
#include "platform/core/Host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace
{

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static constexpr std::string_view SeedsFlag = "--write-seeds=";
    for (int i = 1; i < *argc; ++i)
    {
        const std::string_view argument = (*argv)[i];
        if (argument.substr(0, SeedsFlag.size()) == SeedsFlag)
        {
            WriteLayoutSeeds(std::filesystem::path(argument.substr(SeedsFlag.size())));
            std::exit(EXIT_SUCCESS);
        }
    }
    // A readme in the input is written into the program folder, and the
    // settings are the program's own: both go to a folder of the fuzzer's.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("layout-load-fuzzer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "program");
    AnnounceProgramIdentity();
    ::setenv("VIREON_HOME", (folder / "program").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    // Every build number is accepted, so that every input is read past its
    // header.
    ProgramBuild = std::numeric_limits<std::int32_t>::max();
    platform::SetCurrentHost(&platform::QuietHost());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    try
    {
        platform::Archive archive =
            platform::Archive::LoadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size));
        document->SerializeLayout(archive, false);
    }
    catch (const platform::ArchiveError&)
    {
    }
    return 0;
}
