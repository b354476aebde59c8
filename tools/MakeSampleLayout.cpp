// Lays the sample layout on the starter library and writes it as a layout
// file: an oval of timber track with a junction into a siding on its south
// straight and a station stop on its north straight, and a train of the
// starter stock that runs round the oval when the layout runs. The program's own
// document writes it, so the file follows the layout format as it grows.
// Usage:
//   make_sample_layout <program folder> <layout file>

#include "app/ApplicationVersion.h"
#include "app/ProgramIdentity.h"
#include "app/TrackDoc.h"
#include "features/Stop.h"
#include "library/LibraryIndex.h"
#include "library/TrackList.h"
#include "network/Node.h"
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

// The Pacific and its tender lead three coaches eastwards from the west end
// of the south straight, its tail on the curve behind, running at up to
// 15 m/s.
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

    auto document = cTrackDoc::MakeTemporary();
    TrackLayingSettings settings;
    settings.trackTypeId = TrackTypeList.GetIdByName("Timber");
    if (settings.trackTypeId == 0)
    {
        std::fprintf(stderr, "the starter library has no track type \"Timber\" under %s\n", argv[1]);
        return 1;
    }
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
    if (!laid || platformNode == nullptr)
        return 1;
    platformNode->AddFeature(new cStop(document.get(), CentreX, CentreY + Radius));
    if (!AddTrain(*document, oval[0], oval[1]))
    {
        std::fprintf(stderr, "cannot put the train on the oval\n");
        return 1;
    }

    return document->SaveLayout(argv[2]) ? 0 : 1;
}
