/*
 * Checks what a track link answers about its curve: how far a point lies from it, how high it runs
 * there, and where a walk of a given length along it ends. Tests lay links between nodes placed
 * relative to Base and take expected values from geometry or from ReferenceCurve, which rebuilds
 * the cubic from the link's nodes and tabulates its arc length. The quicker height queries are
 * held against the full walk over a grid of points. A failed distance search gives a negative
 * number: -10 for a miss, -1 for a link turned down as a whole.
 */
#include "network/Link.h"

#include "library/TrackList.h"
#include "network/CurveStepping.h"
#include "network/Node.h"
#include "network/PlanGeometry.h"
#include "network/TrackPointSearch.h"
#include "tests/network/NetworkFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{

// The link's curve in double precision, sampled densely: the reference the
// queries are checked against.
class ReferenceCurve
{
public:
    // The four control points of a cubic Bezier come from the nodes: each inner one lies its
    // node's control arm away along the node's heading. Headings are compass angles, 0 along +y
    // and growing towards +x, which is why x takes the sine and y the cosine.
    explicit ReferenceCurve(const cLink& link)
    {
        const cNode* start = link.GetStartNode();
        const cNode* end = link.GetEndNode();
        const double a0 = start->GetControlArm(&link);
        const double a3 = end->GetControlArm(&link);
        x_[0] = start->GetX();
        y_[0] = start->GetY();
        x_[1] = x_[0] + a0 * std::sin(start->GetHeading());
        y_[1] = y_[0] + a0 * std::cos(start->GetHeading());
        x_[3] = end->GetX();
        y_[3] = end->GetY();
        // The arm is added just as at the start, so its sign carries the direction: for an end
        // node that faces onwards, a negative arm puts this point back along the track.
        x_[2] = x_[3] + a3 * std::sin(end->GetHeading());
        y_[2] = y_[3] + a3 * std::cos(end->GetHeading());
        // arc_[i] holds the length from the start to t = i / Samples, summed over short chords,
        // with 0 as the entry for t = 0.
        arc_.push_back(0.0);
        double px = x_[0];
        double py = y_[0];
        for (int i = 1; i <= Samples; ++i)
        {
            double x = 0.0;
            double y = 0.0;
            At(static_cast<double>(i) / Samples, x, y);
            arc_.push_back(arc_.back() + std::hypot(x - px, y - py));
            px = x;
            py = y;
        }
    }

    void At(double t, double& x, double& y) const
    {
        const double u = 1.0 - t;
        x = u * u * u * x_[0] + 3 * t * u * u * x_[1] + 3 * t * t * u * x_[2] + t * t * t * x_[3];
        y = u * u * u * y_[0] + 3 * t * u * u * y_[1] + 3 * t * t * u * y_[2] + t * t * t * y_[3];
    }

    double Length() const { return arc_.back(); }

    double ArcAt(double t) const { return arc_[static_cast<std::size_t>(std::lround(t * Samples))]; }
    double ParameterAtArc(double s) const
    {
        // The sums never decrease, so a binary search finds the first sample at least s along. On
        // the 500 m curve the samples lie about 1 mm apart on average, far finer than the 1 cm the
        // position checks allow.
        return static_cast<double>(std::lower_bound(arc_.begin(), arc_.end(), s) - arc_.begin()) / Samples;
    }

    // Compass heading of travel at t.
    double HeadingAt(double t) const
    {
        double rx = 0.0;
        double ry = 0.0;
        RightAt(t, rx, ry);
        // RightAt gives (dy, -dx) of the unit direction, so this is atan2(dx, dy). Travel due east
        // has the right vector (0, -1) and gives pi / 2.
        return std::atan2(-ry, rx);
    }

    // Sideways unit vector (to the right of travel) at t.
    void RightAt(double t, double& rx, double& ry) const
    {
        double ax = 0.0;
        double ay = 0.0;
        double bx = 0.0;
        double by = 0.0;
        // A small difference across t stands in for the derivative. It reaches just outside 0 to 1
        // at the ends, where the polynomial simply carries on. Travel due north, (0, 1), gives (1,
        // 0), which points east.
        At(t - 1e-6, ax, ay);
        At(t + 1e-6, bx, by);
        const double length = std::hypot(bx - ax, by - ay);
        rx = (by - ay) / length;
        ry = -(bx - ax) / length;
    }

private:
    static constexpr int Samples = 500000;
    double x_[4];
    double y_[4];
    std::vector<double> arc_;
};

class LinkCurveTest : public NetworkFixture
{
protected:
    // A quarter turn to the right, about 500 m long.
    cLink* QuarterTurn()
    {
        // A quarter circle of this radius would be 325.25 * pi / 2, about 511 m. The cubic between
        // the nodes is flatter, and PositionAtDistanceLiesAtThatArcLength pins its length to
        // within 1 m of 500.
        const float radius = 325.25f;
        cNode* start = AddNode(Base, Base, 0.0);
        cNode* end = AddNode(Base + radius, Base + radius, std::numbers::pi / 2.0);
        return Lay(start, end);
    }

    cLink* StraightNorth(float length = 100.0f)
    {
        return Lay(AddNode(Base, Base, 0.0), AddNode(Base, Base + length, 0.0));
    }

    // A rising quarter turn, a rising S-bend and a short straight.
    std::vector<cLink*> RisingCurves()
    {
        // The S-bend arises because both nodes share one x while their heading of 0.3 points to
        // the right: the curve swings out, crosses over and arrives from the left. Its heights run
        // from 5 to 1 and those of the quarter turn from 0 to 12, so slopes both ways are covered.
        return {
            Lay(AddNode(Base, Base, 0.0, 0.0f),
                AddNode(Base + 325.25f, Base + 325.25f, std::numbers::pi / 2.0, 12.0f)),
            Lay(AddNode(Base + 1000.0f, Base, 0.3, 5.0f), AddNode(Base + 1000.0f, Base + 60.0f, 0.3, 1.0f)),
            Lay(AddNode(Base, Base + 1000.0f, 0.0), AddNode(Base, Base + 1003.0f, 0.0))};
    }

    // Points on a grid over the link's box and 6 units around it, from on
    // the track to far off it.
    template <typename Visit> static void ForEachPointAround(const cLink& link, Visit&& visit)
    {
        const MapRect box = link.GetPlanBox();
        // The 12 is the border on both sides together, and it keeps the step above zero for a link
        // whose box has no width. The steps are 0.37 / 40 and 0.41 / 40 of the range, so each link
        // gets roughly 108 columns of 98 points.
        for (float x = box.minX - 6.0f; x <= box.maxX + 6.0f;
             x += 0.37f * (box.maxX - box.minX + 12.0f) / 40.0f)
        {
            for (float y = box.minY - 6.0f; y <= box.maxY + 6.0f;
                 y += 0.41f * (box.maxY - box.minY + 12.0f) / 40.0f)
            {
                visit(x, y);
            }
        }
    }
};

} // namespace

TEST_F(LinkCurveTest, DistanceToPointAnswersWithinOneMetreOnly)
{
    cLink* link = StraightNorth();
    float best = 0.0f;
    // The answer comes from a sample on the link, so it may come out above the true 0.6 but not
    // below it, apart from float rounding.
    const float near = link->DistanceToPoint(Base + 0.6f, Base + 37.0f, &best);
    EXPECT_GE(near, 0.6f - 1e-4f);
    EXPECT_LT(near, 1.0f);

    EXPECT_EQ(link->DistanceToPoint(Base - 1.5f, Base + 50.0f, &best), -10.0f);
    EXPECT_NEAR(best, 1.5f, 0.1f); // the closest sample met, not the exact distance

    // Farther than the link's length beyond both ends: rejected unsampled.
    EXPECT_EQ(link->DistanceToPoint(Base + 101.0f, Base + 50.0f, &best), -1.0f);

    Document().KeepRemovedLink(link);
    link->Unhook();
    EXPECT_EQ(link->DistanceToPoint(Base, Base + 50.0f, &best), -1.0f);
    EXPECT_EQ(best, -1.0f);
}

TEST_F(LinkCurveTest, SearchDistanceUsesTheCutWidth)
{
    cLink* link = StraightNorth();
    LinkSearchResult found;
    const float distance = link->SearchDistance(Base + 2.0f, Base + 60.0f, &found, false);
    EXPECT_GE(distance, 2.0f - 1e-4f);
    EXPECT_LE(distance, link->GetCutWidth());
    EXPECT_NEAR(found.x, Base, 1e-3f);
    EXPECT_NEAR(found.y, Base + 100.0f * found.t, 1e-2f);
    EXPECT_EQ(link->SearchDistance(Base + 3.5f, Base + 60.0f, &found, false), -10.0f);

    link->SetAutoCut(0);
    // With auto cut off and the last argument true, the point that was a hit above now gives -1,
    // the answer for a link turned down, and not the -10 of a miss.
    EXPECT_EQ(link->SearchDistance(Base + 2.0f, Base + 60.0f, &found, true), -1.0f);
}

TEST_F(LinkCurveTest, NearestPointAgreesWithTheCurve)
{
    cLink* link = QuarterTurn();
    const ReferenceCurve curve(*link);
    const float tolerance = 1.0f;
    for (const double t : {0.05, 0.3, 0.5, 0.77, 0.95})
    {
        for (const double offset : {-0.5, 0.0, 0.8})
        {
            double x = 0.0;
            double y = 0.0;
            double rx = 0.0;
            double ry = 0.0;
            curve.At(t, x, y);
            curve.RightAt(t, rx, ry);
            float along = 0.0f;
            float length = 0.0f;
            ASSERT_TRUE(link->NearestPoint(static_cast<float>(x + offset * rx),
                                           static_cast<float>(y + offset * ry), along, length, nullptr,
                                           tolerance))
                << t << " " << offset;
            // The walk stops at the first sample within the tolerance, and
            // reports the distance up to the sample before it.
            const double firstWithin = curve.ArcAt(t) - std::sqrt(tolerance * tolerance - offset * offset);
            // firstWithin takes the curve as straight over a metre, so Pythagoras tells how far
            // before the foot point the tolerance circle is entered: 0.6 m at an offset of 0.8,
            // about 0.87 m at -0.5 and the full 1 m at 0. The 0.15 leaves room for the sampling
            // step.
            EXPECT_NEAR(along, firstWithin, 0.15) << t << " " << offset;
            EXPECT_EQ(length, link->GetLength());
        }
    }
    float along = 0.0f;
    float length = 0.0f;
    double x = 0.0;
    double y = 0.0;
    double rx = 0.0;
    double ry = 0.0;
    curve.At(0.5, x, y);
    curve.RightAt(0.5, rx, ry);
    EXPECT_FALSE(link->NearestPoint(static_cast<float>(x + 1.2 * rx), static_cast<float>(y + 1.2 * ry), along,
                                    length, nullptr, tolerance));
}

TEST_F(LinkCurveTest, HeightNearMeetsTheSampleNearestPointMeets)
{
    // With several tolerances, the quicker walk must stop at the very sample
    // the full one stops at, or at none when it stops at none.
    int found = 0;
    int missed = 0;
    for (const cLink* link : RisingCurves())
    {
        ForEachPointAround(*link,
                           [&](float x, float y)
                           {
                               for (const float tolerance : {0.3f, 2.0f, 3.5f})
                               {
                                   float along = 0.0f;
                                   float length = 0.0f;
                                   // The two heights start out different, so a query that returns
                                   // true without writing its height cannot pass as equal.
                                   float fullHeight = -1.0f;
                                   float quickHeight = -2.0f;
                                   const bool full =
                                       link->NearestPoint(x, y, along, length, &fullHeight, tolerance);
                                   const bool quick = link->HeightNear(x, y, tolerance, quickHeight);
                                   ASSERT_EQ(quick, full) << x << ", " << y << " within " << tolerance;
                                   if (full)
                                   {
                                       ASSERT_EQ(quickHeight, fullHeight)
                                           << x << ", " << y << " within " << tolerance;
                                   }
                                   ++(full ? found : missed);
                               }
                           });
    }
    EXPECT_GT(found, 500);
    EXPECT_GT(missed, 500);
}

TEST_F(LinkCurveTest, MayFindHeightNearRulesOutOnlyWhatTheWalkWouldNotFind)
{
    // Asked for heights in windows below, through and above the curves:
    // wherever the quick answer rules a height out, the walk finds none in
    // the window.
    int ruledOut = 0;
    int asked = 0;
    for (const cLink* link : RisingCurves())
    {
        ForEachPointAround(*link,
                           [&](float x, float y)
                           {
                               for (const float tolerance : {0.3f, 2.0f, 3.5f})
                               {
                                   float height = 0.0f;
                                   const bool found = link->HeightNear(x, y, tolerance, height);
                                   // The quick answer may say yes in vain, but a no has to be
                                   // right. Each window reaches 1 to either side of z: those at -4
                                   // and 20 miss the heights of 0 to 12 on the quarter turn, while
                                   // the four between them cut through that range.
                                   for (const float z : {-4.0f, 0.5f, 3.0f, 6.0f, 11.5f, 20.0f})
                                   {
                                       ++asked;
                                       if (!link->MayFindHeightNear(x, y, tolerance, z - 1.0, z + 1.0))
                                       {
                                           ++ruledOut;
                                           ASSERT_FALSE(found && std::fabs(height - z) < 1.0f)
                                               << x << ", " << y << " within " << tolerance << " at " << z;
                                       }
                                   }
                               }
                           });
    }
    // An answer of yes to everything would keep the rule above, so more than half of the questions
    // have to be ruled out.
    EXPECT_GT(ruledOut, asked / 2);

    // Just beyond the tolerance, and right on the track at another height.
    cLink* straight = StraightNorth();
    EXPECT_FALSE(straight->MayFindHeightNear(Base + 2.1f, Base + 50.0f, 2.0f, -1.0, 1.0));
    EXPECT_TRUE(straight->MayFindHeightNear(Base + 1.9f, Base + 50.0f, 2.0f, -1.0, 1.0));
    EXPECT_FALSE(straight->MayFindHeightNear(Base, Base + 50.0f, 2.0f, 5.0, 7.0));
}

TEST_F(LinkCurveTest, PositionAtDistanceLiesAtThatArcLength)
{
    cLink* link = QuarterTurn();
    const ReferenceCurve curve(*link);
    EXPECT_NEAR(curve.Length(), 500.0, 1.0);
    EXPECT_NEAR(link->GetLength(), curve.Length(), 0.05);
    // The diagnostic bar's shorter steps walk to the same points.
    for (const bool shorterSteps : {false, true})
    {
        // This setting outlives the test, so it has to be false again at the end. The checks in
        // the loop are all EXPECT, so a failed one does not skip the reset.
        CurveStepping::ShorterSteps = shorterSteps;
        for (const double distance : {0.005, 0.3, 1.0, 17.5, 100.0, 250.0, 499.0})
        {
            for (const bool fromEnd : {false, true})
            {
                float x = 0.0f;
                float y = 0.0f;
                float z = 0.0f;
                double heading = 0.0;
                const cNode* from = fromEnd ? link->GetEndNode() : link->GetStartNode();
                link->PositionAtDistance(from, static_cast<float>(distance), x, y, z, nullptr, &heading);
                // The reference counts arc from the start node, so a walk from the end is turned
                // round: 100 m from the end is looked up at about 400 m of the 500.
                const double t = curve.ParameterAtArc(fromEnd ? curve.Length() - distance : distance);
                double ex = 0.0;
                double ey = 0.0;
                curve.At(t, ex, ey);
                EXPECT_LT(std::hypot(x - ex, y - ey), 0.01) << distance << (fromEnd ? " from the end" : "");
                const double travel = curve.HeadingAt(t) + (fromEnd ? std::numbers::pi : 0.0);
                // A walk from the end travels half a turn from the reference heading. Wrapping the
                // difference lets headings a full turn apart count as equal.
                EXPECT_NEAR(WrapToHalfTurn(heading - travel), 0.0, 1e-3) << distance;
            }
        }
        // The link's whole length ends at the far node, where the next
        // link's walk begins: a vehicle passing the node runs on from there.
        for (const bool fromEnd : {false, true})
        {
            const cNode* from = fromEnd ? link->GetEndNode() : link->GetStartNode();
            const cNode* far = fromEnd ? link->GetStartNode() : link->GetEndNode();
            float x = 0.0f;
            float y = 0.0f;
            float z = 0.0f;
            link->PositionAtDistance(from, link->GetLength(), x, y, z);
            EXPECT_LT(std::hypot(x - far->GetX(), y - far->GetY()), 0.01) << (fromEnd ? "from the end" : "");
        }
    }
    CurveStepping::ShorterSteps = false;
}

// Cars on a cable track are hauled straight from node to node, whatever
// curve the track is drawn with.
TEST_F(LinkCurveTest, PositionOnACableTrackFollowsTheChord)
{
    // The type list is shared between tests, so it is emptied before and after; otherwise the
    // cable type would linger for later ones.
    TrackTypeList.Clear();
    const std::int32_t cable = TrackTypeList.AddType("Funicular");
    TrackTypeList.FindById(cable)->SetParam(7, 1.0f);
    TrackLayingSettings settings;
    settings.trackTypeId = cable;
    cNode* start = AddNode(Base, Base, 0.0, 0.0f);
    cNode* end = AddNode(Base + 300.0f, Base + 300.0f, std::numbers::pi / 2.0, 40.0f);
    cLink* link = Lay(start, end, settings);
    // The distance is measured in plan: the chord is about 424.26 m and the 40 m climb adds
    // nothing to it. 100 m from the start is the fraction 0.2357, giving x and y of Base + 70.7
    // and a height of 9.43.
    const double chord = 300.0 * std::numbers::sqrt2;
    for (const double distance : {1.0, 100.0, chord / 2.0, 400.0})
    {
        for (const bool fromEnd : {false, true})
        {
            SCOPED_TRACE(testing::Message() << distance << (fromEnd ? " from the end" : ""));
            float x = 0.0f;
            float y = 0.0f;
            float z = 0.0f;
            double heading = 0.0;
            link->PositionAtDistance(fromEnd ? end : start, static_cast<float>(distance), x, y, z, nullptr,
                                     &heading);
            const double along = (fromEnd ? chord - distance : distance) / chord;
            EXPECT_NEAR(x, Base + 300.0 * along, 0.01);
            EXPECT_NEAR(y, Base + 300.0 * along, 0.01);
            EXPECT_NEAR(z, 40.0 * along, 0.01);
            EXPECT_NEAR(WrapToHalfTurn(heading - std::numbers::pi / 4.0 - (fromEnd ? std::numbers::pi : 0.0)),
                        0.0, 1e-6);
        }
    }
    TrackTypeList.Clear();
}

TEST_F(LinkCurveTest, PositionAtTheEnds)
{
    cNode* start = AddNode(Base, Base, 0.0, 2.0f);
    cNode* end = AddNode(Base, Base + 40.0f, 0.0, 6.0f);
    end->SetWireHeight(5.5f);
    cLink* link = Lay(start, end);
    ASSERT_EQ(end->GetLink(1, 0), link);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    double heading = 0.0;
    const cLink* reached = nullptr;
    float wire = 0.0f;
    EXPECT_EQ(link->PositionAtDistance(end, 0.0f, x, y, z, &reached, &heading, &wire), 0.0f);
    EXPECT_EQ(x, Base);
    EXPECT_EQ(y, Base + 40.0f);
    EXPECT_EQ(z, 6.0f);
    EXPECT_NEAR(heading, std::numbers::pi, 1e-9);
    EXPECT_EQ(reached, nullptr);

    // Beyond the far node the walk takes one step past it and stops.
    const float covered = link->PositionAtDistance(start, 45.0f, x, y, z, &reached, &heading, &wire);
    // The result is the distance really covered, and the position agrees with it: over 40 m, but
    // no farther than the 45 asked for.
    EXPECT_GT(covered, 40.0f);
    EXPECT_LE(covered, 45.0f + 1e-3f);
    EXPECT_NEAR(y, Base + covered, 0.01f);
    EXPECT_EQ(reached, link);
    EXPECT_GT(wire, 5.5f); // carried on past the far node's 5.5
}

TEST_F(LinkCurveTest, OffsetPointIsRelativeToTheNode)
{
    cNode* start = AddNode(Base, Base, 0.0, 1.0f);
    cLink* link = Lay(start, AddNode(Base, Base + 100.0f, 0.0, 1.0f));
    float across = 2.0f;
    float along = 10.0f;
    float up = 0.5f;
    // The first three arguments are read and overwritten. On this straight link the shifts simply
    // add up, 2 + 0.5, 10 + 5 and 0.5 + 0.25; the node's position and its height of 1 do not
    // appear in the results.
    link->OffsetPointFromNode(start, across, along, up, 0.5f, 5.0f, 0.25f);
    EXPECT_NEAR(across, 2.5f, 1e-3f);
    EXPECT_NEAR(along, 15.0f, 1e-3f);
    EXPECT_NEAR(up, 0.75f, 1e-3f);
}

TEST_F(LinkCurveTest, FoulingPointIsTheLastSampleClearOfTheOtherTrack)
{
    cNode* junction = AddNode(Base, Base + 100.0f, 0.0);
    cLink* main = Lay(AddNode(Base, Base, 0.0), junction);
    cLink* branch = Lay(AddNode(Base + 20.0f, Base, -0.4), junction);
    float x = 0.0f;
    float y = 0.0f;
    // The branch is followed from its outer node, 20 m to the right of the main track. -10 means
    // the point found is still more than a metre from the main track, and the y check wants it
    // past the middle, so a point near the start does not pass.
    ASSERT_TRUE(branch->FoulingPoint(*main, branch->GetStartNode(), x, y));
    EXPECT_EQ(main->DistanceToPoint(x, y), -10.0f);
    EXPECT_GT(y, Base + 50.0f);

    cLink* far = Lay(AddNode(Base + 300.0f, Base, 0.0), AddNode(Base + 300.0f, Base + 100.0f, 0.0));
    EXPECT_FALSE(far->FoulingPoint(*main, far->GetStartNode(), x, y));
}

TEST_F(LinkCurveTest, TrackPointSearchAsksTheMapAroundThePoint)
{
    cLink* first = StraightNorth();
    cLink* second = Lay(AddNode(Base + 50.0f, Base, 0.0), AddNode(Base + 50.0f, Base + 100.0f, 0.0));
    TrackPoint found;
    ASSERT_TRUE(FindTrackPointNear(Document().GetMap(), Base + 50.3f, Base + 40.0f, 1.0f, found));
    EXPECT_EQ(found.link, second);
    // As with NearestPoint, along belongs to the first sample within the metre: at 0.3 m to the
    // side the circle is entered sqrt(1 - 0.09), about 0.95 m, before y = Base + 40, which gives
    // 39.
    EXPECT_NEAR(found.along, 39.0f, 0.2f);
    ASSERT_TRUE(FindTrackPointNear(Document().GetMap(), Base - 0.2f, Base + 70.0f, 1.0f, found));
    EXPECT_EQ(found.link, first);
    EXPECT_FALSE(FindTrackPointNear(Document().GetMap(), Base + 25.0f, Base + 40.0f, 1.0f, found));
    EXPECT_FALSE(FindTrackPointNear(Document().GetMap(), Base + 5000.0f, Base, 1.0f, found));

    // The map keeps where each curve lies; a moved node takes its links'
    // curves, and what the map keeps of them, along.
    first->GetEndNode()->MoveTo(Base - 20.0f, Base + 100.0f, 0.0f, 0.0, 0.0, false);
    ASSERT_TRUE(FindTrackPointNear(Document().GetMap(), Base - 19.9f, Base + 99.0f, 1.0f, found));
    EXPECT_EQ(found.link, first);
    EXPECT_FALSE(FindTrackPointNear(Document().GetMap(), Base, Base + 99.0f, 1.0f, found));
}

TEST_F(LinkCurveTest, SearchIn3DWidensWithTheEmbankmentOrCutting)
{
    // Ground without terrain counts as height 0; the track stands at the
    // given height. The point lies `off` metres beside the track.
    struct Case
    {
        const char* name;
        float height;
        bool rock;
        float margin;
        float off;
        bool found;
    };
    // The cut width is about 3 m. An embankment or plain cutting of 4 m adds half its height,
    // giving a reach of 5 that takes 4 and leaves 6; rock adds only 0.5, so 3.5 leaves 4 and takes
    // 2.5. The margin is taken off: 3 - 1 = 2 falls short of 2.5, and 3 - 5 is below zero, so even
    // 0.5 is refused.
    const Case cases[] = {
        {"level, within the cut width", 0.0f, false, 0.0f, 2.0f, true},
        {"level, beyond the cut width", 0.0f, false, 0.0f, 3.5f, false},
        {"4 m embankment reaches 2 m farther", 4.0f, false, 0.0f, 4.0f, true},
        {"4 m embankment, not 3 m farther", 4.0f, false, 0.0f, 6.0f, false},
        {"4 m cutting reaches 2 m farther", -4.0f, false, 0.0f, 4.0f, true},
        {"4 m rock cutting reaches only half a metre farther", -4.0f, true, 0.0f, 4.0f, false},
        {"4 m rock cutting", -4.0f, true, 0.0f, 2.5f, true},
        {"the margin narrows the reach", 0.0f, false, 1.0f, 2.5f, false},
        {"a margin beyond the reach leaves nothing", 0.0f, false, 5.0f, 0.5f, false},
    };
    float x = Base;
    for (const Case& c : cases)
    {
        // Each case gets a track of its own, 200 m from the last, and the strip at Base stays free
        // for the uncut link below.
        x += 200.0f;
        TrackLayingSettings settings;
        settings.rockCutting = c.rock ? 1 : 0;
        cLink* link =
            Lay(AddNode(x, Base, 0.0, c.height), AddNode(x, Base + 100.0f, 0.0, c.height), settings);
        LinkSearchResult found;
        const float distance =
            link->SearchDistance3D(Document(), x + c.off, Base + 60.0f, c.margin, &found, false);
        EXPECT_EQ(distance >= 0.0f, c.found) << c.name << ": " << distance;
        if (c.found)
        {
            EXPECT_GE(distance, c.off - 1e-3f) << c.name;
            EXPECT_NEAR(found.z, c.height, 1e-3f) << c.name;
        }
    }

    cLink* uncut = StraightNorth();
    uncut->SetAutoCut(0);
    EXPECT_EQ(uncut->SearchDistance3D(Document(), Base + 1.0f, Base + 50.0f, 0.0f, nullptr, true), -1.0f);
}
