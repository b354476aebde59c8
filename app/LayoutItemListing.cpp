// The library files a layout uses, listed for a layout package: the trains'
// stock, what the map's cells and their links use, and the signal types.

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "features/Feature.h"
#include "library/LibraryIndex.h"
#include "library/LibraryPaths.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "signalling/Signal.h"
#include "terrain/SceneryItem.h"
#include "trains/Train.h"

namespace
{

// Each stock and signal entry begins with this break rather than ending with it, so the duplicate
// searches below can anchor on the start of an entry.
constexpr const char* LineBreak = "\r\n";

// Walks a chain linked through GetNext; a null head simply adds nothing. No check for repeats is
// made here: a model used by ten items is passed to the same three calls ten times.
void CollectSceneryChain(const cSceneryItem* item, std::string& sceneryList, cTrackDoc& document,
                         std::string& textureList)
{
    for (; item != nullptr; item = item->GetNext())
    {
        // An item whose type name is not in the index is skipped, and the walk goes on with the
        // next one.
        cLibraryEntry* model = SceneryIndex.FindModel(item->GetTypeName(document));
        if (model == nullptr)
            continue;
        model->AppendListLine(sceneryList);
        model->ListTextures(textureList);
        // Models that this model uses go into the scenery list too, and their textures into the
        // shared texture list.
        model->ListUsedModels(sceneryList, textureList);
    }
}

// Every cell of the map, row by row of each node's children.
void CollectMapItems(CVRNMap& map, std::string& sceneryList, cTrackDoc& document, std::string& ohleList,
                     std::string& trackList, std::string& textureList)
{
    // The walk descends from cell to node to link, all appending to the same four strings. The
    // callback ignores the two position arguments, since what a cell uses does not depend on where
    // it lies.
    map.ForEachCell(
        [&](cCell& cell, std::uint16_t, std::uint16_t)
        {
            cell.CollectLibraryItems(sceneryList, document, ohleList, trackList, textureList);
            return true;
        });
}

// Adds what a signal type depends on, not the type's own file: both callers append that line
// first.
void ListSignalTypeFiles(const cSignalType& type, std::string& signalList, std::string& textureList,
                         std::string& scriptList)
{
    type.ListTextureFiles(textureList);
    type.ListIncludedScripts(scriptList);
    type.ListComponentTypes(signalList, textureList);
}

} // namespace

void cLink::CollectLibraryItems(std::string& sceneryList, cTrackDoc& document, std::string& ohleList,
                                std::string& trackList, std::string& textureList) const
{
    CollectSceneryChain(GetFirstScenery(), sceneryList, document, textureList);
    // Type 1 is the list's "no overhead line" entry.
    if (HasOhle() && GetOhleTypeId() != 1)
    {
        // An id that the type list does not hold adds nothing, and the track type below is still
        // collected.
        if (cOHLEType* ohle = OhleTypeList.FindById(GetOhleTypeId()))
        {
            ohle->AppendListLine(ohleList);
            ohle->ListTextures(textureList);
            ohle->ListUsedModels(sceneryList, textureList);
        }
    }
    if (cTrackType* track = TrackTypeList.FindById(GetTrackTypeId()))
    {
        track->AppendListLine(trackList);
        track->ListTextures(textureList);
        track->ListUsedModels(sceneryList, textureList);
    }
}

// A node owns no library items of its own here; it only passes the request to the links in its end
// and slot table, where empty slots are null.
void cNode::CollectLibraryItems(std::string& sceneryList, cTrackDoc& document, std::string& ohleList,
                                std::string& trackList, std::string& textureList) const
{
    for (int end = 0; end < EndCount; ++end)
    {
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            if (const cLink* link = GetLink(end, slot))
                link->CollectLibraryItems(sceneryList, document, ohleList, trackList, textureList);
        }
    }
}

void cCell::CollectLibraryItems(std::string& sceneryList, cTrackDoc& document, std::string& ohleList,
                                std::string& trackList, std::string& textureList) const
{
    CollectSceneryChain(GetFirstScenery(), sceneryList, document, textureList);
    for (const cNode* node = GetFirstNode(); node != nullptr; node = node->GetNextInCell())
        node->CollectLibraryItems(sceneryList, document, ohleList, trackList, textureList);
}

// Lists each vehicle type once, as a line break, the type, a tab and the model's path. The
// duplicate check searches the output string itself, so entries already in stockList when the call
// begins count as listed.
void cTrackDoc::ListStockItems(std::string& stockList, std::string& textureList, std::string& scriptList,
                               std::string& soundList)
{
    const std::string programFolder = StoredProgramFolder();
    for (const std::unique_ptr<CTrain>& train : GetTrainList())
    {
        // The list holds only the head of each train; the other vehicles hang on it through
        // GetNextVehicle.
        for (CTrain* vehicle = train.get(); vehicle != nullptr; vehicle = vehicle->GetNextVehicle())
        {
            // The break before and the tab after make the search match whole names: with "AB"
            // listed, a search for "A" looks for break, "A", tab and does not find it.
            const std::string key = LineBreak + vehicle->GetType() + '\t';
            if (stockList.find(key) != std::string::npos)
                continue;
            // Added before the model lookup, so a type without a model still appears, with nothing
            // after its tab, and is not looked up again for later vehicles.
            stockList += key;
            cLibraryEntry* model = StockIndex.FindModel(vehicle->GetType());
            if (model == nullptr)
                continue;
            // A model inside the program folder keeps only the part of its
            // path below it.
            std::string path = model->GetPath();
            // With no program folder known there is nothing to cut off, and the full path is kept.
            if (!programFolder.empty())
                platform::ReplaceAll(path, programFolder, "");
            stockList += path;
            model->ListTextures(textureList);
            model->ListUsedModels(stockList, textureList);
            model->ListIncludedScripts(scriptList);
            model->ListSoundFiles(soundList);
        }
    }
}

void cTrackDoc::ListSceneryItems(std::string& sceneryList, std::string& ohleList, std::string& trackList,
                                 std::string& textureList)
{
    CollectMapItems(GetMap(), sceneryList, *this, ohleList, trackList, textureList);
}

// Lists the AWS ramp's type first, even if no signal uses it, then the type of each active signal.
// Signals share types, so a type's dependencies are gathered only when its path is new to
// signalList.
void cTrackDoc::ListSignalItems(std::string& signalList, std::string& textureList, std::string& scriptList)
{
    if (const cSignalType* ramp = SignalTypeList.FindByName(GetAwsRampModel()))
    {
        signalList += LineBreak + ramp->GetFilePath();
        ListSignalTypeFiles(*ramp, signalList, textureList, scriptList);
    }
    for (cFeature* feature : GetActiveFeatureList())
    {
        // This test must come before the cast below: static_cast checks nothing at run time, and
        // the list also holds features that are not signals.
        if (!feature->IsType("signal"))
            continue;
        const cSignalType* type = static_cast<cSignal*>(feature)->GetType();
        if (type == nullptr)
            continue;
        const std::string line = LineBreak + type->GetFilePath();
        if (signalList.find(line) != std::string::npos)
            continue;
        signalList += line;
        ListSignalTypeFiles(*type, signalList, textureList, scriptList);
    }
}
