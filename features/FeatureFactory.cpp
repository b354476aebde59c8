
/*
 * Turns the tag of a layout record into a feature object whose body the caller then reads. A
 * constant table pairs each tag with a creator function; the lookup walks it from the top, calls
 * the creator of the first matching row and hands the object over together with that row's drop
 * flag. An unknown tag and a creator that yields nothing both end in an ArchiveError, whose
 * message quotes a shortened, printable copy of the tag.
 */
#include "features/Alert.h"
#include "features/Combiner.h"
#include "features/Divider.h"
#include "features/DrvOSght.h"
#include "features/FeatureFactory.h"
#include "features/GradientBoard.h"
#include "features/Incline.h"
#include "features/Increment.h"
#include "features/LevelCrossing.h"
#include "features/Location.h"
#include "features/PanChange.h"
#include "features/Reflect.h"
#include "features/Release.h"
#include "features/Reverse.h"
#include "features/RoundHouse.h"
#include "features/RouteChange.h"
#include "features/Shunt.h"
#include "features/Sink.h"
#include "features/Speed.h"
#include "features/Source.h"
#include "features/Splitter.h"
#include "features/StockChange.h"
#include "features/Stop.h"
#include "features/Traffic.h"
#include "features/Tunnel.h"
#include "features/TurnTable.h"
#include "features/Uncouple.h"
#include "features/Whistle.h"
#include "platform/core/Archive.h"
#include "platform/core/Strings.h"
#include "signalling/CrossingGate.h"
#include "signalling/PointIndicator.h"

#include <array>
#include <new>

namespace
{

using Creator = std::unique_ptr<cFeature> (*)(cTrackDoc* document);

// One row of the table. The creator is a plain function pointer, so a lambda stored here cannot
// capture anything: constructor arguments beyond the document have to be fixed values written in
// the row.
struct FactoryEntry
{
    // Compared as a whole and without regard to letter case, so a second row whose tag differs
    // only in case would never be reached.
    const char* tag;
    Creator create;
    // Passed on to the caller, which acts on it. Rows that leave it out keep false, and their
    // feature stays.
    bool dropAfterReading = false;
};

// Tried in this order.
const std::array<FactoryEntry, 31> Factory = {{
    {"dos", &cDrvOSght::Create},
    {"traffic", &cTraffic::CreateForRecord},
    {"stop",
     [](cTrackDoc* document) -> std::unique_ptr<cFeature>
     { return std::make_unique<cStop>(document, ReadingRecord{}); }},
    {"panchange", &cPanChange::Create},
    // Signals take their document as their record is read.
    {"signal",
     [](cTrackDoc*) -> std::unique_ptr<cFeature> { return std::make_unique<cSignal>(nullptr, 0.0f, 0.0f); }},
    {"sink", &cSink::CreateForRecord},
    {"source", &cSource::CreateForRecord},
    {"pointind",
     [](cTrackDoc*) -> std::unique_ptr<cFeature> { return std::make_unique<cPointIndicator>(nullptr, 0.0f, 0.0f); }},
    {"turntable",
     [](cTrackDoc* document) -> std::unique_ptr<cFeature> { return std::make_unique<cTurnTable>(document); }},
    {"roundhouse",
     [](cTrackDoc* document) -> std::unique_ptr<cFeature>
     { return std::make_unique<cRoundHouse>(document); }},
    {"stockchange", &cStockChange::Create},
    {"levelcrossing",
     [](cTrackDoc* document) -> std::unique_ptr<cFeature>
     { return std::make_unique<cLevelCrossing>(document, 0.0f, 0.0f); }},
    {"gate",
     // Made without a document, so that it joins no node.
     [](cTrackDoc*) -> std::unique_ptr<cFeature>
     { return std::make_unique<cCrossingGate>(nullptr, 0.0f, 0.0f, 0); },
     true},
    {"reverse",
     [](cTrackDoc* document) -> std::unique_ptr<cFeature>
     { return std::make_unique<cReverse>(document, ReadingRecord{}); }},
    {"reflect", &cReflect::Create},
    {"location",
     [](cTrackDoc* document) -> std::unique_ptr<cFeature>
     { return std::make_unique<cLocation>(document, false, ReadingRecord{}); }},
    {"tag",
     [](cTrackDoc* document) -> std::unique_ptr<cFeature>
     { return std::make_unique<cLocation>(document, true, ReadingRecord{}); }},
    {"alert", &cAlert::Create},
    {"incline", &cIncline::Create},
    {"increment", &cIncrement::Create},
    {"speed", &cSpeed::Create},
    {"gradient", &cGradientBoard::Create},
    {"whistle", &cWhistle::Create},
    {"shunt", &cShunt::CreateForRecord},
    {"tunnel",
     [](cTrackDoc* document) -> std::unique_ptr<cFeature>
     { return std::make_unique<cTunnel>(document, 0.0f, 0.0f); }},
    {"release", &cRelease::Create},
    {"routechange", &cRouteChange::Create},
    {"uncouple", &cUncouple::CreateForRecord},
    {"combiner", &cCombiner::CreateForRecord},
    {"divider", &cDivider::CreateForRecord},
    {"splitter", &cSplitter::CreateForRecord},
}};

// Tags come from files: a damaged one may be long or hold anything.
constexpr std::size_t LongestTagShown = 40;

// Makes a tag fit to stand in an error message. A tag of 45 letters gives its first 40 and then
// "...", while one of exactly 40 is shown whole.
std::string TagForMessage(const std::string& tag)
{
    std::string shown;
    // A tag shorter than the limit is taken entire, as substr stops at the end. The cast to
    // unsigned keeps bytes from 128 up, which can be negative as plain char, from being replaced
    // like control characters.
    for (const char c : tag.substr(0, LongestTagShown))
        shown += static_cast<unsigned char>(c) < ' ' ? '?' : c;
    if (tag.size() > LongestTagShown)
        shown += "...";
    return shown;
}

} // namespace

FeatureCreation CreateFeatureForTag(const std::string& tag, cTrackDoc* document)
{
    for (const FactoryEntry& entry : Factory)
    {
        if (!platform::EqualsNoCase(tag, entry.tag))
            continue;
        std::unique_ptr<cFeature> feature;
        // Running out of memory is turned into an empty pointer, so that a creator that throws
        // bad_alloc and one that returns null share the error path below. Other exceptions pass
        // through unchanged.
        try
        {
            feature = entry.create(document);
        }
        catch (const std::bad_alloc&)
        {
            feature.reset();
        }
        if (!feature)
        {
            throw platform::ArchiveError(
                platform::Format("Out of memory creating feature \"%s\"", TagForMessage(tag).c_str()));
        }
        // The caller becomes the owner. A matching row ends the search here or in the throw above,
        // so later rows are not tried after a failure.
        return {std::move(feature), entry.dropAfterReading};
    }
    throw platform::ArchiveError(platform::Format("Unknown feature type \"%s\"", TagForMessage(tag).c_str()));
}
