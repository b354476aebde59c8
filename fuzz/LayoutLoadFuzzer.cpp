// Feeds arbitrary bytes to the layout loader. A load may refuse the bytes
// with an ArchiveError and nothing else: any crash, sanitizer report or leak
// is a fault. The document is freed after every input, so whatever the
// loader left half-built is freed too.
//
// "--write-seeds=<folder>" writes the starting corpus there and ends.

#include "app/LayoutGlobals.h"
#include "app/ProgramIdentity.h"
#include "app/TrackDoc.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LayoutSeeds.h"
#include "platform/core/Archive.h"
#include "platform/core/Host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteSeedsWhenAsked(*argc, *argv, WriteLayoutSeeds);
    // A readme in the input is written into the program folder, and loading
    // writes settings: both go to memory, so that no input waits for a disk.
    AnnounceProgramIdentity();
    UseScratchProgramFolder("layout-load-fuzzer");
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
