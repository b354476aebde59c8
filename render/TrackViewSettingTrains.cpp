/*
 * Lets a moving train alter what it passes: terrain points along the track, hedgerow trees beside
 * it, and the settings of nodes and links. OnTrainStep serves the open setting windows by distance
 * run, while OnTrainReachesNode applies track settings at a node and snaps neighbouring tracks to
 * the double line spacing. The terrain and hedgerow ticks take their position from followedTrain_
 * and place nothing without it. stitchRun_, sideRun_ and the hedgerow window's distanceRun add up
 * distance between steps, so that work is spaced by distance and not done at every step.
 */
#include "render/TrackView.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "common/ProgramLog.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "render/SettingTrainWindows.h"
#include "terrain/TreeItem.h"
#include "trains/Train.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double HalfTurn = 3.141;
constexpr double SettingPi = 3.141592653589793;
constexpr double QuarterTurn = SettingPi / 2.0;
// How far along the track the ground is stitched to it, and how far apart
// river banks and side slopes are laid.
constexpr double StitchRun = 50.0;
constexpr double CoarseStitchRun = 250.0;
constexpr double BankRun = 100.0;
constexpr double SideRun = 50.0;
constexpr float RiverReach = 10.0f;
constexpr float BankReach = 7.5f;
constexpr float SnapReach = 10.0f;
constexpr float TrackTolerance = 1.0f;

int RandomNumber() { return platform::ProgramRandom().Next(); }

} // namespace

// Turns the ticked boxes into one tree kind. Among the single kinds the last ticked one in the
// table wins, so Beech with Poplar gives 4. Bush and Gorse are tested afterwards and override them
// all; with both ticked, a random value of 0 to 99 picks 19 for 0 to 50 and 18 above that. Nothing
// ticked gives 18.
int HedgerowTreeKind(const std::array<bool, HedgerowOptions::KindCount>& kinds, int random)
{
    using K = HedgerowOptions;
    int kind = 18;
    constexpr std::pair<K::Kind, int> single[] = {{K::Deciduous, 0}, {K::Beech, 2},    {K::Chestnut, 3},
                                                  {K::Poplar, 4},    {K::Conifer1, 12}, {K::Conifer2, 13},
                                                  {K::Conifer3, 14}, {K::Ferns, 17}};
    for (const auto& [box, code] : single)
    {
        if (kinds[box])
            kind = code;
    }
    if (kinds[K::Bush] && kinds[K::Gorse])
        kind = random > 50 ? 18 : 19;
    else if (kinds[K::Bush])
        kind = 18;
    else if (kinds[K::Gorse])
        kind = 19;
    return kind;
}

void CTrackView::OnTrainStep(cNode& node, int end, int slot, float distance)
{
    if (trackSettingWindow_)
        TrackSettingTick();
    if (terrainSettingWindow_)
        TerrainSettingTick(node, end, slot, distance);
    if (hedgerowWindow_)
        HedgerowTick(distance);
}

// Lays or corrects terrain points at the followed train. Stitching puts points on the track at
// track height, river mode puts them on the banks instead, and the side slopes run on their own
// distance counter whatever the stitching does.
void CTrackView::TerrainSettingTick(cNode& node, int end, int slot, float distance)
{
    const TerrainSettingOptions options = terrainSettingWindow_->ReadOptions();
    if (!options.settingOn || followedTrain_ == nullptr || document_ == nullptr)
        return;
    float x = 0.0f;
    float y = 0.0f;
    followedTrain_->GetMidPoint(x, y);
    const cLink* link = node.GetLink(end, slot);
    float trackHeight = 0.0f;
    // Besides testing that the train's middle lies on the link, this fills in trackHeight. The
    // height is therefore only good after a call that returned true, which is why each use of it
    // below sits behind onTrack().
    const auto onTrack = [&]
    {
        float along = 0.0f;
        float length = 0.0f;
        return link != nullptr && link->NearestPoint(x, y, along, length, &trackHeight, TrackTolerance);
    };
    const float cutWidth = link != nullptr ? link->GetCutWidth() : 0.0f;

    if (options.stitch || options.restitch)
    {
        stitchRun_ += distance;
        float px = x, py = y, pz = 0.0f;
        int index = -1;
        if (options.river)
        {
            // In river mode a point found within the cutting's width plus the reach leads to
            // erasing at the train's position, which clears the bed between the banks.
            if (document_->SnapToTerrainPoint(px, py, pz, cutWidth + RiverReach, index))
                document_->EraseTerrainPoints(x, y);
        }
        else if (document_->SnapToTerrainPoint(px, py, pz, std::max(2.0f * distance, SnapReach), index) &&
                 onTrack())
        {
            // An existing point is moved to the track, but only if its height differs.
            if (options.restitch && pz != trackHeight)
                document_->SetTerrainPoint(static_cast<std::size_t>(index), x, y, trackHeight);
            // A point already near counts as a stitch, so the run to the next new one starts over
            // here.
            stitchRun_ = 0.0;
        }
    }
    if (options.river && options.stitch)
    {
        if ((stitchRun_ < 0.0 || stitchRun_ > BankRun) && link != nullptr)
        {
            // A random half turn puts the bank point on one side or the other, about equally
            // often.
            const double a = followedTrain_->GetHeading() + (RandomNumber() % 1000 > 500 ? HalfTurn : 0.0);
            const double u = cutWidth + BankReach;
            document_->AddTerrainPoint(static_cast<float>(x + std::cos(a) * u),
                                       static_cast<float>(y - std::sin(a) * u), followedTrain_->GetZ() + 1.0f);
            stitchRun_ = 0.0;
        }
    }
    else if ((stitchRun_ < 0.0 || stitchRun_ > (options.coarse ? CoarseStitchRun : StitchRun)) && options.stitch &&
             onTrack())
    {
        document_->AddTerrainPoint(x, y, trackHeight);
        stitchRun_ = 0.0;
    }

    sideRun_ += distance;
    if ((sideRun_ < 0.0 || sideRun_ > SideRun) && onTrack())
    {
        const double a = followedTrain_->GetHeading();
        // The slope is in percent of the length: a length of 20 with slope 50 ends 10 above the
        // track, and a negative slope ends below it.
        const auto side = [&](double heading, double length, double slope)
        {
            document_->AddTerrainPoint(static_cast<float>(x + std::sin(heading) * length),
                                       static_cast<float>(y + std::cos(heading) * length),
                                       static_cast<float>(trackHeight + length * slope / 100.0));
        };
        if (options.left)
            side(a - QuarterTurn, options.leftLength, options.leftSlope);
        if (options.right)
            side(a + QuarterTurn, options.rightLength, options.rightSlope);
        sideRun_ = 0.0;
    }
}

// Plants at most one tree on each side per call, once the train has covered the hedge width. The
// direction comes from the previous planting position, so the first one after switching on only
// records where the train is.
void CTrackView::HedgerowTick(float distance)
{
    HedgerowWindow& window = *hedgerowWindow_;
    const HedgerowOptions options = window.ReadOptions();
    if (!options.on)
    {
        // Marks that there is no previous position, so that switching on again doesn't take a
        // direction from a distant old spot.
        window.lastX = -1.0f;
        window.lastY = -1.0f;
        return;
    }
    if (followedTrain_ == nullptr || document_ == nullptr)
        return;
    window.distanceRun += distance;
    if (window.distanceRun < options.width)
        return;
    // The surplus is carried over to keep the average spacing: with width 5, a run of 6 leaves 1
    // for the next tree.
    window.distanceRun -= options.width;

    float x = 0.0f;
    float y = 0.0f;
    followedTrain_->GetMidPoint(x, y);
    const double dx = x - window.lastX;
    const double dy = y - window.lastY;
    const double run = std::hypot(dx, dy);
    // (f, g) is the unit vector of travel, and stays zero if the train hasn't moved, which avoids
    // dividing by 0. Its perpendicular (-g, f) points left, so sign 1 plants left and -1 right.
    const double f = run > 0.0 ? dx / run : 0.0;
    const double g = run > 0.0 ? dy / run : 0.0;
    const auto plant = [&](double offset, double sign)
    {
        // Density is a percentage: at 40 the draws 0 to 39 plant and the other 60 don't.
        if (RandomNumber() % 100 >= options.density)
            return;
        const int kind = HedgerowTreeKind(options.kinds, RandomNumber() % 100);
        // Heights vary from 0.75 to just under 1.25 of the chosen one: 8 gives 6 to nearly 10.
        const double h = options.height * 0.75 + options.height * 0.5 * (RandomNumber() % 1000) / 1000.0;
        // Distance from the track: with offset 10 and width 8 it lies between 13 and nearly 15.
        const double v =
            offset + options.width * 0.75 / 2.0 + options.width * 0.5 * (RandomNumber() % 1000) / 1000.0 / 2.0;
        const auto tx = static_cast<float>(x - sign * v * g);
        const auto ty = static_cast<float>(y + sign * v * f);
        float tz = 0.0f;
        if (!document_->GetTerrainHeight(tx, ty, tz))
            tz = 0.0f;
        cCell* cell = document_->GetCell(tx, ty, true);
        if (cell == nullptr)
            return;
        auto tree = std::make_unique<cTreeItem>(static_cast<std::uint16_t>(kind));
        tree->SetPosition(tx, ty, tz);
        tree->SetSize(static_cast<float>(v), static_cast<float>(h));
        cell->AddTree(std::move(tree));
        // A block built already would go on without the new tree.
        document_->InvalidateTreeBlock(tx, ty);
        document_->SetModifiedFlag();
    };
    // Only once the train has a previous position to give the direction.
    if (options.left && window.lastX > 0.0f)
        plant(options.leftOffset, 1.0);
    if (options.right && window.lastX > 0.0f)
        plant(options.rightOffset, -1.0);
    window.lastX = x;
    window.lastY = y;
}

void CTrackView::SetTrackSettingWindow(TrackSettingWindow* window)
{
    trackSettingWindow_ = window;
    // A newly set window may report a snap error once more.
    snapErrorLogged_ = false;
}

void CTrackView::TrackSettingTick()
{
    ReadTrackLayingOptions();
}

void CTrackView::OnTrainReachesNode(cNode& node, int end, int slot)
{
    if (trackSettingWindow_)
        ApplyTrackSettingAtNode(node, end, slot);
}

void CTrackView::ApplyTrackSettingAtNode(cNode& node, int end, int slot)
{
    // Options are read again before use, so that changes made in the window since the last step
    // count at this node.
    ReadTrackLayingOptions();
    const TrackSettingOptions& options = trackSettingOptions_;
    if (!options.settingOn || document_ == nullptr)
        return;
    const TrackLayingSettings& settings = trackLayingSettings_;
    if (options.setWireHeight)
        node.SetWireHeight(settings.ohleHeight);
    document_->SetModifiedFlag();

    // A node may have no link at this end and slot; its own settings and the snapping still go
    // ahead.
    if (cLink* link = node.GetLink(end, slot))
    {
        cLink::ApplyFlags chosen;
        chosen.trackType = options.setTrackType;
        chosen.ohle = options.setOhle;
        chosen.ohleType = options.setOhleType;
        chosen.postSpacing = options.setPostSpacing;
        chosen.cutWidth = options.cuttingWidth;
        chosen.cutting = options.autoCutting;
        chosen.smoke = options.steamInTunnel;
        chosen.dark = options.darkInTunnel;
        chosen.lit = options.illuminated;
        chosen.speedLimit = options.setSpeed;
        link->ApplyOptions(settings, &chosen);
        if (options.setHand)
            link->CheckSideNeighbours(document_, false);
    }
    if (options.setCant)
        node.ComputeCant(options.cantFactor, options.maxCant);

    // The node's own heading for end 1, turned by half a circle otherwise, so that left and right
    // in SnapSideNode depend on the end.
    const double heading = end == 1 ? node.GetHeading() : node.GetHeading() + SettingPi;
    const double spacing = settings.doubleLineSpacing;
    // A spacing of 0 (or none that reads as a number) would never reach the
    // snap distance.
    if (!(spacing > 0.0))
        return;
    for (const bool rightSide : {true, false})
    {
        if (!(rightSide ? options.right : options.leftSnap))
            continue;
        // Tries each parallel line in turn: with spacing 3 and maxDistance 10 the reaches are 3, 6
        // and 9. A reach equal to maxDistance isn't tried.
        for (double reach = spacing; reach < options.maxDistance; reach += spacing)
            SnapSideNode(node, heading, reach, rightSide);
    }
}

void CTrackView::SnapSideNode(cNode& node, double heading, double reach, bool rightSide)
{
    const TrackSettingOptions& options = trackSettingOptions_;
    const double spacing = trackLayingSettings_.doubleLineSpacing;
    // Right is the negative side of this heading: at heading 0 a reach of 4 looks at x - 4 for
    // right and x + 4 for left.
    const double side = rightSide ? -reach : reach;
    const auto px = static_cast<float>(node.GetX() + std::sin(heading + QuarterTurn) * side);
    const auto py = static_cast<float>(node.GetY() + std::cos(heading + QuarterTurn) * side);
    // The search radius is two thirds of the spacing, so a spacing of 3 finds nodes up to 2 away
    // from the ideal place.
    cNode* found = document_->FindNearestNode(px, py, static_cast<float>(spacing / 1.5));
    if (found == nullptr)
        return;
    if (found == &node)
    {
        // The spacing is so small against the node's own reach that the
        // search finds the train's node: it stays where it is. The person
        // is told once while the window is open, not at every node the
        // train reaches.
        if (!snapErrorLogged_)
        {
            snapErrorLogged_ = true;
            LogDiagnostic(platform::Format("SNAP ERROR at node %.1f,%.1f", static_cast<double>(node.GetX()),
                                           static_cast<double>(node.GetY())));
            platform::ShowMessage("SNAP ERROR");
        }
        return;
    }
    // The two tracks' headings differ by d; lying the other way round counts
    // as parallel too.
    const double d = std::remainder(found->GetHeading() - heading, 2.0 * SettingPi);
    // Folds the difference into 0 to a quarter turn: 175 degrees becomes 5, so a track laid the
    // other way round passes the same tolerance.
    double r = std::fmod(std::abs(d), SettingPi);
    if (r > QuarterTurn)
        r = SettingPi - r;
    const double tolerance = options.angle * SettingPi / 180.0;
    const float z = node.GetZ();
    const double gradient = node.GetGradientAngle();
    if (r <= tolerance)
    {
        // A track running the other way keeps its direction: it gets the heading plus half a turn,
        // and the gradient changes sign because its climb is seen from the other end.
        const bool reversed = std::abs(d) > QuarterTurn;
        const double placed = std::remainder(reversed ? heading + SettingPi : heading, 2.0 * SettingPi);
        found->MoveTo(px, py, z, placed, reversed ? -gradient : gradient, false);
    }
    else if (rightSide)
    {
        // A node on the right that isn't parallel keeps its place and heading and takes only the
        // height.
        found->SetZ(z);
    }
}

void CTrackView::SetLightingTest(const std::optional<LightingTestValues>& values)
{
    // Stored before the sun is set again; an empty optional clears the test values.
    lightingTest_ = values;
    SetSunByTime();
}
