/*
 * Checks the ground points FitTerrain makes for a link with a cutting, on ground given by a plain
 * formula. A test lays links north, sets their cutting flags and passes FitTerrain a terrain that
 * answers from a plane and records the points it is given. Expected positions follow from the
 * formation width and the slope of the face. Some tests index the recorded points directly, so
 * their order is checked too.
 */
#include "network/AutoCutting.h"

#include "features/Tunnel.h"
#include "tests/network/NetworkFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Ground as a plane h0 + a x + b y over the whole layout.
class PlaneTerrain final : public CuttingTerrain
{
public:
    PlaneTerrain(double h0, double a = 0.0, double b = 0.0) : h0_(h0), a_(a), b_(b) {}

    // The position is ignored because one plane covers everything, and the answer is always true,
    // so FitTerrain meets no spot without ground here.
    bool PlaneAt(float, float, double& h0, double& a, double& b) const override
    {
        h0 = h0_;
        a = a_;
        b = b_;
        return true;
    }
    bool BaseHeight(float x, float y, float& z) const override
    {
        z = static_cast<float>(h0_ + a_ * x + b_ * y);
        return true;
    }
    void AddPoint(const CuttingPoint& point) override { points.push_back(point); }

    // Kept in the order of the calls; a test that fits twice must clear the list in between.
    std::vector<CuttingPoint> points;

private:
    double h0_;
    double a_;
    double b_;
};

class AutoCuttingTest : public NetworkFixture
{
protected:
    // A straight link of `length` north from (x, Base) at height 0.
    cLink* LayNorth(float x, float length, std::uint8_t flags)
    {
        cNode* start = AddNode(x, Base, 0.0);
        cNode* end = AddNode(x, Base + length, 0.0);
        cLink* link = Lay(start, end);
        link->SetAutoCut(flags);
        return link;
    }

    // Points along the sides carry end -1, so the default leaves out those that close an end of
    // the cutting.
    static int Count(const std::vector<CuttingPoint>& points, std::uint8_t kind, int end = -1)
    {
        return static_cast<int>(std::count_if(points.begin(), points.end(),
                                              [&](const CuttingPoint& point)
                                              { return point.kind == kind && point.end == end; }));
    }
};

TEST_F(AutoCuttingTest, LinkWithoutCuttingFlagsAddsNothing)
{
    PlaneTerrain ground(5.0);
    LayNorth(Base, 100.0f, 0)->FitTerrain(ground, Document());
    EXPECT_TRUE(ground.points.empty());
}

TEST_F(AutoCuttingTest, HundredMetreCuttingTakesTwentyOneSectionsAndClosesItsEnd)
{
    PlaneTerrain ground(5.0);
    LayNorth(Base, 100.0f, cLink::AutomaticCutting)->FitTerrain(ground, Document());
    // 100 m in steps of 5 m gives 21 sections with a formation and an outer point on both sides,
    // 42 of each; two closing points make 86.
    EXPECT_EQ(Count(ground.points, CuttingPoint::Formation), 42);
    EXPECT_EQ(Count(ground.points, CuttingPoint::Outer), 42);
    EXPECT_EQ(Count(ground.points, CuttingPoint::Outer, 0), 2);
    ASSERT_EQ(ground.points.size(), 86u);

    // Right of travel (east) first: the formation edge at the cut width, the
    // face rising 2 in 1 until it meets the ground 5 above.
    const CuttingPoint& formation = ground.points[0];
    const CuttingPoint& outer = ground.points[1];
    EXPECT_FLOAT_EQ(formation.x, Base + 3.0f);
    EXPECT_FLOAT_EQ(formation.z, 0.0f);
    // At 2 in 1, 2.4 out reaches only 4.8, under the ground at 5, while 2.7 out reaches 5.4. The
    // edge is thus 3 + 2.7 from the centre.
    EXPECT_NEAR(outer.x, Base + 5.7f, 1e-3);
    EXPECT_NEAR(outer.z, 5.4f, 1e-3);
    EXPECT_GE(outer.z, 5.0f);
    EXPECT_TRUE(outer.hasDirection);
    // The closing points stand on the ground at the formation edges.
    EXPECT_FLOAT_EQ(ground.points.back().z, 5.0f);
    EXPECT_FALSE(ground.points.back().hasDirection);
}

TEST_F(AutoCuttingTest, EmbankmentFacesFallOutward)
{
    PlaneTerrain ground(-3.1);
    LayNorth(Base, 20.0f, cLink::AutomaticCutting)->FitTerrain(ground, Document());
    ASSERT_GE(ground.points.size(), 2u);
    // Downward, 1.5 out reaches -3.0, still above the ground at -3.1, so the edge lies 1.8 out at
    // -3.6.
    EXPECT_NEAR(ground.points[1].x, Base + 4.8f, 1e-3);
    EXPECT_NEAR(ground.points[1].z, -3.6f, 1e-3);
}

TEST_F(AutoCuttingTest, RockFacesAreSteepAndTheirTopEdgeWanders)
{
    PlaneTerrain ground(14.0);
    cLink* link = LayNorth(Base + 0.37f, 60.0f, cLink::AutomaticCutting | cLink::RockCutting);
    link->FitTerrain(ground, Document());
    float nearest = 100.0f;
    float farthest = 0.0f;
    for (const CuttingPoint& point : ground.points)
    {
        EXPECT_EQ(point.kind, CuttingPoint::Rock);
        // The foot of the face is of the Rock kind too; the height test keeps just the top edge.
        if (point.end == -1 && point.z > 0.0f)
        {
            // The face rises 7 in 1 until it is above the ground 14 up:
            // 2.1 out, then moved by the wander.
            const float out = std::fabs(point.x - (Base + 0.37f)) - 3.0f;
            EXPECT_NEAR(point.z, 14.7f, 1e-3);
            EXPECT_LE(std::fabs(out - 2.1f), 1.0f + 1e-3);
            nearest = std::min(nearest, out);
            farthest = std::max(farthest, out);
        }
    }
    EXPECT_GT(farthest - nearest, 0.2f);
}

TEST_F(AutoCuttingTest, CuttingsSideBySideLeaveEachOthersFormationAlone)
{
    PlaneTerrain ground(5.0);
    cLink* west = LayNorth(Base, 50.0f, cLink::AutomaticCutting);
    LayNorth(Base + 5.0f, 50.0f, cLink::AutomaticCutting);
    west->FitTerrain(ground, Document());
    // The eastern formation covers Base + 2 to Base + 8 and so takes in the western link's edge at
    // Base + 3. That edge is left out unless the link has the Formation flag.
    for (const CuttingPoint& point : ground.points)
        EXPECT_FALSE(point.kind == CuttingPoint::Formation && point.x > Base) << point.x;

    ground.points.clear();
    west->SetAutoCut(cLink::AutomaticCutting | cLink::Formation);
    west->FitTerrain(ground, Document());
    EXPECT_TRUE(std::any_of(ground.points.begin(), ground.points.end(),
                            [](const CuttingPoint& point)
                            { return point.kind == CuttingPoint::Formation && point.x > Base; }));
}

TEST_F(AutoCuttingTest, ACutLinkOverTheOuterEdgeKeepsItWhicheverLinkIsListedFirst)
{
    // East of each cutting, a track without a cutting and one with a cutting
    // both cover the outer edge (5.7 east), neither the formation edge.
    const auto layAt = [this](float x, float y, std::uint8_t flags)
    {
        cLink* link = Lay(AddNode(x, y, 0.0), AddNode(x, y + 50.0f, 0.0));
        link->SetAutoCut(flags);
        return link;
    };
    for (const bool plainFirst : {true, false})
    {
        SCOPED_TRACE(plainFirst ? "the track without a cutting laid first" : "the cut track laid first");
        const float y = plainFirst ? Base : Base + 200.0f;
        cLink* cutting = layAt(Base, y, cLink::AutomaticCutting);
        if (plainFirst)
            layAt(Base + 7.0f, y, 0);
        layAt(Base + 8.0f, y, cLink::AutomaticCutting);
        if (!plainFirst)
            layAt(Base + 7.0f, y, 0);
        PlaneTerrain ground(5.0);
        cutting->FitTerrain(ground, Document());
        // Without this the loop below would also pass on an empty list. Its limit of 3.5 lets
        // through the closing points, which are Outer as well but stand at Base + 3.
        EXPECT_GT(Count(ground.points, CuttingPoint::Formation), 0);
        for (const CuttingPoint& point : ground.points)
            EXPECT_FALSE(point.kind == CuttingPoint::Outer && point.x > Base + 3.5f) << point.x << ", " << point.y;
    }
}

TEST_F(AutoCuttingTest, TunnelMouthLeavesOutTheFirstFormationEdges)
{
    PlaneTerrain ground(5.0);
    cLink* link = LayNorth(Base, 30.0f, cLink::AutomaticCutting);
    // The tunnel is on the start node, so the first section keeps its two outer points but has no
    // formation points; the second section has them again.
    link->GetStartNode()->AddFeature(new cTunnel(nullptr, Base, Base));
    link->FitTerrain(ground, Document());
    ASSERT_GE(ground.points.size(), 2u);
    EXPECT_EQ(ground.points[0].kind, CuttingPoint::Outer);
    EXPECT_EQ(ground.points[1].kind, CuttingPoint::Outer);
    EXPECT_FLOAT_EQ(ground.points[0].y, Base);
    EXPECT_EQ(ground.points[2].kind, CuttingPoint::Formation);
}

TEST_F(AutoCuttingTest, FaceThatNeverMeetsTheGroundAddsNothing)
{
    // The ground climbs eastward faster than any face.
    PlaneTerrain ground(-2500.0, 2.5, 0.0);
    // With Base at 1000 the ground is at 0 under the track. At the eastern edge it is already 7.5
    // up and gains 2.5 a metre against the face's 2, so the gap widens; westward the same happens
    // downward.
    LayNorth(Base, 30.0f, cLink::AutomaticCutting)->FitTerrain(ground, Document());
    EXPECT_TRUE(ground.points.empty());
}

} // namespace
