// Feeds arbitrary bytes to the position file loader, into a small layout of
// track (see SmallNetwork.h) made anew for every input. A load may refuse
// the file, with its reason shown, and nothing else: any crash, sanitizer
// report or leak is a fault.
//
// "--write-seeds=<folder>" writes the starting corpus there and ends: the
// position of the small layout as the program saves it, at two times of day.

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SmallNetwork.h"
#include "platform/core/Host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>

namespace
{

std::unique_ptr<cTrackDoc> SmallLayout()
{
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    document->InitNewLayout();
    LaySmallNetwork(*document);
    return document;
}

void WritePositionSeeds(const std::filesystem::path& folder)
{
    const std::unique_ptr<cTrackDoc> document = SmallLayout();
    document->SavePosition((folder / "midnight.trkp").string(), "Midnight");
    document->SetClock(16, 45, false);
    document->SavePosition((folder / "afternoon.trkp").string(), "Afternoon");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    UseScratchProgramFolder("position-file-fuzzer");
    platform::SetCurrentHost(&platform::QuietHost());
    WriteSeedsWhenAsked(*argc, *argv, WritePositionSeeds);
    // Every build number is accepted, so that every input is read past its
    // header.
    ProgramBuild = std::numeric_limits<std::int32_t>::max();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LayoutFileVersion = CurrentLayoutFileVersion;
    const std::unique_ptr<cTrackDoc> document = SmallLayout();
    const std::filesystem::path file = ScratchFolder("position-file-fuzzer") / "input.trkp";
    WriteInput(file, data, size);
    document->LoadPosition(file.string());
    return 0;
}
