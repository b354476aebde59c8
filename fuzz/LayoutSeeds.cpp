#include "fuzz/LayoutSeeds.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "features/Stop.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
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
    TrackLayingSettings settings;
    settings.speedLimit = 60.0f;
    settings.smoke = 1;
    cNode* previous = nullptr;
    for (int i = 0; i < 3; ++i)
    {
        const float x = 20000.0f + 100.0f * static_cast<float>(i);
        auto* node = new cNode(document.get(), x, 20000.0f);
        node->SetHeading(1.5707963);
        document->GetCell(x, 20000.0f, true)->AddNode(node);
        if (previous)
        {
            new cLink(document.get(), settings, previous, node);
        }
        previous = node;
    }
    previous->AddFeature(new cStop(document.get(), previous->GetX(), previous->GetY()));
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
