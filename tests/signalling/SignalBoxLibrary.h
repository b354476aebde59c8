#pragma once

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "library/LibraryIndex.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <memory>

// A program folder holding a signal box model, a plain shed, white, red and
// black levers with number plates and the frame's sounds, with the scenery index
// loaded from it. The box's floor is 3 m up and its frame 1 m off its
// middle; levers are 2.8 m long. The operator may stand up to 1 m across the
// box and 1.5 m along it either way from its middle.
class SignalBoxLibrary
{
public:
    SignalBoxLibrary()
    {
        const std::filesystem::path scenery = folder.Path() / "Scenery" / "Railway";
        std::filesystem::create_directories(scenery);
        std::ofstream(scenery / "Box.stc", std::ios::binary)
            << "name Test Box\r\nmetric\r\n<signalbox>\r\nHnom 300\r\nFrameW 100\r\nFrameAngle 0\r\n"
               "View2L 50\r\nView2W 120\r\nView2A 90\r\nDefaultCameraHead 180\r\n"
               "LMin -100\r\nLMax 100\r\nWmin -150\r\nWMax 150\r\n</signalbox>\r\n"
               "fill -300 -300 0 300 -300 0 300 300 0 -300 300 0 200 200 200\r\n[end]\r\n\r\n"
               "name Test Shed\r\nmetric\r\n"
               "fill -300 -300 0 300 -300 0 300 300 0 -300 300 0 200 200 200\r\n[end]\r\n";
        std::ofstream(scenery / "Levers.stc", std::ios::binary)
            << "name LeverWhite\r\nmetric\r\n"
               "fill -5 0 0 5 0 0 5 0 280 -5 0 280 255 255 255 <number 1 2 40.0>\r\n[end]\r\n\r\n"
               "name LeverRed\r\nmetric\r\n"
               "fill -5 0 0 5 0 0 5 0 280 -5 0 280 255 255 255 <number 1 2 40.0>\r\n[end]\r\n\r\n"
               "name LeverBlack\r\nmetric\r\n"
               "fill -5 0 0 5 0 0 5 0 280 -5 0 280 20 20 20 <number 1 2 40.0>\r\n[end]\r\n";
        std::filesystem::create_directories(folder.Path() / "sound");
        for (const char* name : {"LeverNR.wav", "LeverRN.wav", "Bell_A21.wav", "Bell_B21.wav"})
            std::ofstream(folder.Path() / "sound" / name) << "RIFF";
        SceneryIndex.Load();
    }
    ~SignalBoxLibrary()
    {
        SceneryIndex.Clear();
        SceneryIndex.ReleaseRetired();
    }
    SignalBoxLibrary(const SignalBoxLibrary&) = delete;
    SignalBoxLibrary& operator=(const SignalBoxLibrary&) = delete;

    // An item of the model standing at (x, y) on the ground at `height`,
    // turned by `angle`.
    static cSceneryItem& AddItem(cTrackDoc& document, const char* model, float x, float y,
                                 float height = 0.0f, float angle = 0.0f)
    {
        auto item = std::make_unique<cSceneryItem>(
            &document, static_cast<std::uint16_t>(document.GetSceneryTypeTable()->FindOrAdd(model)));
        item->SetPosition(x, y, height);
        item->SetAngle(angle);
        cSceneryItem& added = *item;
        document.GetCell(x, y, true)->AddScenery(std::move(item));
        return added;
    }

    TemporaryFolder folder;
    ScopedEnvironment home{"VIREON_HOME", folder.Path().string()};
};
