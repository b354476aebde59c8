// Lays the sample layout on the starter library and writes it as a layout
// file: an oval of timber track with a junction into a siding on its south
// straight, a station with a platform on the inside of its north straight,
// whose stops open the coaches' doors onto the platform, a road crossing
// the north straight west of the station at a level crossing, automatic
// colour light signals in both directions, a signal box by the junction
// whose lever frame works the clockwise signals and the points, and a train
// of the starter stock that runs round the oval when the layout runs. The
// program's own document writes it, so the file follows the layout format
// as it grows.
// Usage:
//   make_sample_layout <program folder> <layout file>

#include "app/ApplicationVersion.h"
#include "app/Cell.h"
#include "app/ProgramIdentity.h"
#include "app/ProgramSettings.h"
#include "app/TrackDoc.h"
#include "features/LevelCrossing.h"
#include "features/Stop.h"
#include "library/LibraryIndex.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "signalling/LeverFrame.h"
#include "signalling/Signal.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "trains/Train.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The layout's reference point, where the view looks first.
constexpr float CentreX = 20000.0f;
constexpr float CentreY = 20000.0f;
constexpr float HalfStraight = 40.0f;
constexpr float Radius = 40.0f;
constexpr float StraightStep = 20.0f;
constexpr int ArcSegments = 12;
constexpr char StationName[] = "Ashcombe";

using Point = std::pair<float, float>;

// The oval counter-clockwise from the west end of the south straight, each
// corner once; the loop closes on the first point.
std::vector<Point> OvalPoints()
{
    std::vector<Point> points;
    for (float x = -HalfStraight; x < HalfStraight; x += StraightStep)
        points.emplace_back(CentreX + x, CentreY - Radius);
    for (int i = 0; i < ArcSegments; ++i)
    {
        const double a = -std::numbers::pi / 2 + std::numbers::pi * i / ArcSegments;
        points.emplace_back(CentreX + HalfStraight + Radius * static_cast<float>(std::cos(a)),
                            CentreY + Radius * static_cast<float>(std::sin(a)));
    }
    for (float x = HalfStraight; x > -HalfStraight; x -= StraightStep)
        points.emplace_back(CentreX + x, CentreY + Radius);
    for (int i = 0; i < ArcSegments; ++i)
    {
        const double a = std::numbers::pi / 2 + std::numbers::pi * i / ArcSegments;
        points.emplace_back(CentreX - HalfStraight + Radius * static_cast<float>(std::cos(a)),
                            CentreY + Radius * static_cast<float>(std::sin(a)));
    }
    return points;
}

// The Pacific and its tender lead three coaches westwards from the east end
// of the north straight, towards the station, their tail on the curve
// behind, running at up to 15 m/s.
bool AddTrain(cTrackDoc& document, Point from, Point toward)
{
    CTrain* head = document.AddTrain(
        std::make_unique<CTrain>(&document, "Tallow Pacific", from.first, from.second, 0.0f));
    CTrain* last = head;
    for (const char* stock : {"Tallow Pacific Tender", "Green Coach", "Maroon Coach", "Green Coach"})
    {
        auto* vehicle = new CTrain(&document, stock, from.first, from.second, 0.0f);
        last->SetNextVehicle(vehicle);
        vehicle->SetPrevVehicle(last);
        last = vehicle;
    }
    head->SetAttachedToNext(true);
    head->GetNextVehicle()->SetAttachedToPrevious(true);
    head->SetRoute("Oval");
    head->SetMaxSpeed(15.0f);
    head->UpdateConsistTotals();
    head->SetRunning();
    return head->PutOnTrack(toward.first, toward.second, 10.0f);
}

// Oval corners with an automatic signal for each direction of travel: every
// eighth corner, the two directions on different nodes, since a node's first
// signal is the one the signal behind reads.
constexpr int SignalSpacing = 8;
constexpr int AnticlockwiseFirst = 1;
constexpr int ClockwiseFirst = 6;

// A signal at oval corner `at` facing the neighbouring corner `toward`.
bool PlaceSignal(cTrackDoc& document, Point at, Point toward)
{
    cNode* node = document.FindNearestNode(at.first, at.second, 0.5f);
    for (int end = 0; node != nullptr && end < 2; ++end)
    {
        float x = 0.0f;
        float y = 0.0f;
        if (node->GetFarNodePosition(x, y, end, 0) && std::hypot(x - toward.first, y - toward.second) < 0.5f)
        {
            auto* signal = new cSignal(&document, at.first, at.second);
            signal->SetUpDn(end);
            return true;
        }
    }
    std::fprintf(stderr, "no signal can face from (%.1f, %.1f) to (%.1f, %.1f)\n", at.first, at.second,
                 toward.first, toward.second);
    return false;
}

// The controlled signal at oval corner `at`, made so that a lever can work
// it; none when the corner has no signal.
cSignal* ControlledSignalAt(cTrackDoc& document, Point at)
{
    cNode* node = document.FindNearestNode(at.first, at.second, 0.5f);
    for (cFeature* feature = node != nullptr ? node->GetFirstFeature() : nullptr; feature != nullptr;
         feature = feature->GetNext())
    {
        if (auto* signal = dynamic_cast<cSignal*>(feature))
        {
            signal->SetControlled(true);
            return signal;
        }
    }
    std::fprintf(stderr, "no signal stands at (%.1f, %.1f)\n", at.first, at.second);
    return nullptr;
}

// A section end as the block sections keep it: whole metres, "x,y".
std::string SectionEnd(Point at)
{
    return platform::Format("%.0f,%.0f", at.first, at.second);
}

// A scenery model of the starter library standing at `at`, turned by
// `angle` radians; none when the library has no such model.
cSceneryItem* AddScenery(cTrackDoc& document, const char* model, Point at, float angle)
{
    if (SceneryIndex.FindModel(model) == nullptr)
    {
        std::fprintf(stderr, "the starter library has no scenery model \"%s\"\n", model);
        return nullptr;
    }
    cCell* cell = document.GetCell(at.first, at.second, true);
    if (cell == nullptr)
        return nullptr;
    const auto type = static_cast<std::uint16_t>(document.GetSceneryTypeTable()->FindOrAdd(model));
    auto item = std::make_unique<cSceneryItem>(&document, type);
    item->SetPosition(at.first, at.second, 0.0f);
    item->SetAngle(angle);
    cSceneryItem* added = item.get();
    cell->AddScenery(std::move(item));
    return added;
}

// The signal box stands at `at` with its windows to the north, towards the
// line. Its frame of five levers works the signals for clockwise running
// either side of the junction, the junction's points and their lock, with a
// spare, and its block instrument stands on the shelf for the section from
// the west starter to the next signal, `sectionEnd`. The frame is left
// signed off: the levers follow the signals until someone works it.
bool AddSignalBox(cTrackDoc& document, Point at, cSignal& west, cNode& points, cSignal& east,
                  Point sectionEnd)
{
    cSceneryItem* added = AddScenery(document, "Signal Box", at, std::numbers::pi_v<float> / 2);
    if (added == nullptr)
        return false;
    cSceneryItem& box = *added;

    auto* frame = new cLeverFrame(&document, at.first, at.second);
    frame->SetName("Oval Junction");
    frame->SetLeverCount(5);
    frame->SetSignalBox(&box);
    box.AttachLeverFrame(frame);
    frame->AssignLever(0, "West starter", &west, nullptr);
    // Putting the starter back behind a train uses up the line clear given
    // for it, whichever way line clear stood: the line is blocked again.
    frame->GetLever(0)->lockingReverseToNormal = "LC1 | !LC1";
    frame->AssignLever(1, "Siding points", nullptr, &points);
    frame->AssignLever(2, "FPL siding points", nullptr, nullptr);
    frame->AssignLever(3, "East home", &east, nullptr);
    frame->SetBlockCount(1);
    cBlockInstrument& block = *frame->GetBlock(0);
    block.name = "Oval";
    block.instrument = 1;
    float westX = 0.0f;
    float westY = 0.0f;
    west.GetPosition(westX, westY);
    block.from = SectionEnd({westX, westY});
    block.to = SectionEnd(sectionEnd);
    frame->SetWorking(false, false);
    return true;
}

// The station's platform: ten-metre pieces from just east of the road to
// the end of the straight, on the inside of the oval with its edge 1.5 m
// from the middle of the track, and a ramp down at either end. A piece
// turned a quarter turn clockwise runs east from where it stands, its edge
// to the north.
bool AddPlatform(cTrackDoc& document)
{
    constexpr float West = CentreX - 22.0f;
    constexpr int Pieces = 6;
    constexpr float PieceLength = 10.0f;
    constexpr float RampLength = 3.0f;
    constexpr float Depth = 3.0f;
    constexpr float Edge = CentreY + Radius - 1.5f;
    constexpr float QuarterTurn = std::numbers::pi_v<float> / 2;
    bool added = AddScenery(document, "Platform Ramp", {West - RampLength, Edge}, QuarterTurn) != nullptr;
    for (int i = 0; i < Pieces; ++i)
        added &= AddScenery(document, "Platform", {West + PieceLength * i, Edge}, QuarterTurn) != nullptr;
    // The eastern ramp faces the other way, rising westwards.
    const float east = West + PieceLength * Pieces;
    added &=
        AddScenery(document, "Platform Ramp", {east + RampLength, Edge - Depth}, -QuarterTurn) != nullptr;
    return added;
}

bool Lay(cTrackDoc& document, const TrackLayingSettings& settings, Point from, Point to)
{
    if (document.LayLink(from.first, from.second, 0.0f, to.first, to.second, 0.0f, settings, false) > 0.0f)
        return true;
    std::fprintf(stderr, "cannot lay the link from (%.1f, %.1f) to (%.1f, %.1f)\n", from.first, from.second,
                 to.first, to.second);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: make_sample_layout <program folder> <layout file>\n");
        return 2;
    }
    setenv("VIREON_HOME", argv[1], 1);
    AnnounceProgramIdentity();
    // The layout carries this build's number, which a load compares.
    ReadProgramVersion();
    TrackTypeList.Load();
    StockIndex.Load();
    SceneryIndex.Load();
    SignalTypeList.Load();

    auto document = cTrackDoc::MakeTemporary();
    TrackLayingSettings settings;
    settings.trackTypeId = TrackTypeList.GetIdByName("Timber");
    if (settings.trackTypeId == 0)
    {
        std::fprintf(stderr, "the starter library has no track type \"Timber\" under %s\n", argv[1]);
        return 1;
    }
    // Track laid in the layout later is of the same type as the oval.
    document->SetDefaultTrackType(settings.trackTypeId);
    // Each new node faces along the link that made it, not along a
    // neighbour: the curves follow the oval.
    settings.layParallel = 0;
    settings.autoHand = 0;

    const std::vector<Point> oval = OvalPoints();
    bool laid = true;
    for (std::size_t i = 0; i < oval.size(); ++i)
        laid &= Lay(*document, settings, oval[i], oval[(i + 1) % oval.size()]);

    // The siding leaves the south straight westbound and runs beside it.
    const Point junction{CentreX + StraightStep, CentreY - Radius};
    const Point sidingStart{CentreX, CentreY - Radius - 4.0f};
    const Point sidingEnd{CentreX - 50.0f, CentreY - Radius - 4.0f};
    laid &= Lay(*document, settings, junction, sidingStart);
    laid &= Lay(*document, settings, sidingStart, sidingEnd);

    cNode* platformNode = document->FindNearestNode(CentreX, CentreY + Radius, 0.5f);
    if (!laid || platformNode == nullptr || !AddPlatform(*document))
        return 1;
    // The south straight's points, then the east end's: the north straight
    // starts at its east end.
    const auto northEast = static_cast<std::size_t>(2.0f * HalfStraight / StraightStep) + ArcSegments;
    if (!AddTrain(*document, oval[northEast], oval[northEast + 1]))
    {
        std::fprintf(stderr, "cannot put the train on the oval\n");
        return 1;
    }
    // The station's name stands in its cell, where the plan and the view
    // show place names; each stop made near it takes it as its own label.
    document->GetCell(CentreX, CentreY + Radius, true)->SetLabel(StationName);
    // A stop serves trains passing its node one way, so the station has one
    // for each. Every node of the north straight faces the same way: the
    // train, running west towards the station, takes its node by the end it
    // will take the station's. The platform is on the left of a train
    // running west, on the right of one running east.
    int westward = 0;
    int slot = 0;
    document->GetTrainList().front()->GetNodeSlots(westward, slot);
    for (const int direction : {westward, 1 - westward})
    {
        auto* stop = new cStop(document.get(), CentreX, CentreY + Radius);
        stop->SetUpDn(direction);
        stop->SetDoors(direction == westward ? 1 : 0, direction == westward ? 0 : 1);
        platformNode->AddFeature(stop);
    }

    if (SignalTypeList.FindByName("Colour Light") == nullptr)
    {
        std::fprintf(stderr, "the starter library has no signal type \"Colour Light\" under %s\n", argv[1]);
        return 1;
    }
    document->SetDefaultSignalType("Colour Light");
    const std::size_t corners = oval.size();
    bool signalled = true;
    for (std::size_t i = AnticlockwiseFirst; i < corners; i += SignalSpacing)
        signalled &= PlaceSignal(*document, oval[i], oval[(i + 1) % corners]);
    for (std::size_t i = ClockwiseFirst; i < corners; i += SignalSpacing)
        signalled &= PlaceSignal(*document, oval[i], oval[(i + corners - 1) % corners]);
    if (!signalled)
        return 1;

    // Clockwise, the signals at corners 30 and 6 stand either side of the
    // junction at corner 3.
    cSignal* west = ControlledSignalAt(*document, oval[ClockwiseFirst + 3 * SignalSpacing]);
    cSignal* east = ControlledSignalAt(*document, oval[ClockwiseFirst]);
    cNode* points = document->FindNearestNode(junction.first, junction.second, 0.5f);
    if (west == nullptr || east == nullptr || points == nullptr ||
        !AddSignalBox(*document, {CentreX + 10.0f, CentreY - Radius - 10.0f}, *west, *points, *east,
                      oval[ClockwiseFirst + 2 * SignalSpacing]))
        return 1;

    // The crossing puts its gates on the road's nodes when the layout loads.
    TrackLayingSettings road = settings;
    road.trackTypeId = TrackTypeList.GetIdByName("Road");
    const Point roadSouth{CentreX - 30.0f, CentreY + Radius - 20.0f};
    const Point roadNorth{CentreX - 30.0f, CentreY + Radius + 20.0f};
    if (road.trackTypeId == 0 || !Lay(*document, road, roadSouth, roadNorth))
        return 1;
    cNode* roadNode = document->FindNearestNode(roadSouth.first, roadSouth.second, 0.5f);
    if (roadNode == nullptr)
        return 1;
    roadNode->AddFeature(new cLevelCrossing(document.get(), roadSouth.first, roadSouth.second));

    // Laid anew at each build, not edited: no backups of the last one.
    ProgramSettings.Backups = 0;
    return document->SaveLayout(argv[2]) ? 0 : 1;
}
