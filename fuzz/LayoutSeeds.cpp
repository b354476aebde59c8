#include "fuzz/LayoutSeeds.h"

#include "app/TrackDoc.h"
#include "fuzz/SmallNetwork.h"
#include "platform/core/Archive.h"
#include "tests/app/LayoutBytes.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

void WriteSeed(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string StoredNetwork()
{
    const auto document = cTrackDoc::MakeTemporary();
    LaySmallNetwork(*document);
    platform::Archive archive = platform::Archive::StoreToMemory();
    document->SerializeLayout(archive, true);
    return archive.Bytes();
}

} // namespace

void WriteLayoutSeeds(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    for (int version : {29, 38, 41, 60, 91, 95, 100, 114, 118, 121, 122, 128, 131, 132})
    {
        LayoutBytes file;
        file.version = version;
        // One persistent int of the document script's variables.
        file.scriptVariables = std::string("\x01\x07" "count/I\x05\x00\x00\x00\x00", 14);
        WriteSeed(folder / ("fixture-" + std::to_string(version) + ".trk3"), file.Bytes());
    }
    WriteSeed(folder / "network.trk3", StoredNetwork());
}
