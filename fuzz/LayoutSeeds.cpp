/*
 * Builds layout files in memory and writes each to the given folder as a seed. Fixture seeds are
 * assembled byte by byte for a chosen format version, so old formats are covered too. Network
 * seeds come from a temporary document that stores itself, and so have the form the program writes
 * now.
 */
#include "fuzz/LayoutSeeds.h"

#include "app/TrackDoc.h"
#include "fuzz/SmallNetwork.h"
#include "platform/core/Archive.h"
#include "tests/app/LayoutBytes.h"
#include "tests/trains/VehicleRecordBytes.h"
#include "trains/Train.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

void WriteSeed(const std::filesystem::path& file, const std::string& bytes)
{
    // The explicit size and binary mode keep zero bytes and line ends intact; the temporary stream
    // closes the file as the statement ends.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A train of an engine and a coach standing on the small network, the coach
// working a diagram.
void PlaceTrain(cTrackDoc& document)
{
    CTrain* engine =
        document.AddTrain(std::make_unique<CTrain>(&document, "Engine$D1", 20000.0f, 20000.0f, 30.0f));
    auto* coach = new CTrain(&document, "Coach", 20000.0f, 20000.0f, 0.0f);
    // The coach does not go through AddTrain, so the link is set by hand in both directions.
    engine->SetNextVehicle(coach);
    coach->SetPrevVehicle(engine);
    engine->SetRoute("Up");
    engine->SetNote("Seed");
    coach->SetDiagram("06:00 Up<DTown>\nshed Down\n>Duty 1]", 1);
}

std::string StoredNetwork(bool withTrain)
{
    const auto document = cTrackDoc::MakeTemporary();
    LaySmallNetwork(*document);
    if (withTrain)
        PlaceTrain(*document);
    // True makes SerializeLayout store; the load fuzzer passes false to read.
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
        // The script bytes below need their length, 1 + 1 + 7 + 1 + 4 = 14, because a plain
        // literal would end at its first zero. The literal is split because the "c" of "count"
        // would otherwise be read as a hex digit of \x07.
        file.version = version;
        // One persistent int of the document script's variables.
        file.scriptVariables = std::string("\x01\x07"
                                           "count/I\x05\x00\x00\x00\x00",
                                           14);
        WriteSeed(folder / ("fixture-" + std::to_string(version) + ".trk3"), file.Bytes());
    }
    for (int version : {38, 59, 99, 105, 132})
    {
        LayoutBytes file;
        file.version = version;
        // Built for the version the file declares, so that the records match their header.
        file.trainSection = TrainSectionBytes(version);
        WriteSeed(folder / ("trains-" + std::to_string(version) + ".trk3"), file.Bytes());
    }
    WriteSeed(folder / "network.trk3", StoredNetwork(false));
    WriteSeed(folder / "network-trains.trk3", StoredNetwork(true));
}
