/*
 * Checks the points a tunnel adds to the terrain around its portal, its binary record and its
 * differential XML element. The fixture lays one node at (Base, Base), 100 high, and FitTerrain
 * looks for the track there through the document. Points are read back by index, the three portal
 * points first and any side points after them. The record and XML tests need no track and pass a
 * null document.
 */
#include "features/Tunnel.h"

#include "common/XmlNode.h"
#include "platform/core/Archive.h"
#include "terrain/Terrain.h"
#include "tests/network/NetworkFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

class TunnelTest : public NetworkFixture
{
protected:
    TunnelTest() { AddNode(Base, Base, 0.0, 100.0f); }

    // For tests that fit one tunnel; the case loop makes a new terrain each time so that its
    // counts start from zero.
    cTerrain terrain_{nullptr, 0};
};

TEST_F(TunnelTest, PortalPointsLieAcrossTheTrack)
{
    struct Case
    {
        int updn;
        int mode;
        float firstSide; // sign of the first edge point's x offset
        float portalHeight; // above the track: the raised copy of the later cut
        std::uint32_t sidePoints;
    };
    // Mode 1 gives three portal points at height 100 and two side points at 105, five in all. Mode
    // 2 gives the three portal points alone, at 100 + 5 = 105. Changing updn swaps the sides.
    for (const Case& c : {Case{0, 1, 1.0f, 0.0f, 2}, Case{1, 1, -1.0f, 0.0f, 2}, Case{0, 2, 1.0f, 5.0f, 0}})
    {
        cTunnel tunnel(&Document(), Base, Base);
        tunnel.SetUpDn(c.updn);
        cTerrain terrain(nullptr, 0);
        tunnel.FitTerrain(terrain, &Document(), c.mode);
        SCOPED_TRACE(testing::Message() << "updn " << c.updn << " mode " << c.mode);

        ASSERT_EQ(terrain.GetPointCount(), 3u + c.sidePoints);
        // The middle comes first, then the two edges: with updn 1 the offsets are 0, -2.5 and 2.5.
        const float offsets[] = {0.0f, 2.5f * c.firstSide, -2.5f * c.firstSide};
        for (std::size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(terrain.GetPointFlag(i), cTerrain::PortalPoint);
            EXPECT_NEAR(terrain.GetPointX(i), Base + offsets[i], 1e-3);
            EXPECT_NEAR(terrain.GetPointY(i), Base, 1e-3);
            EXPECT_EQ(terrain.GetPointHeight(i), 100.0f + c.portalHeight);
        }
        for (std::size_t i = 3; i < terrain.GetPointCount(); ++i)
        {
            const float sign = i == 3 ? c.firstSide : -c.firstSide;
            // About 3.33 from the middle, so the side points lie just outside the portal edges at
            // 2.5.
            EXPECT_NEAR(terrain.GetPointX(i), Base + sign * 5.0f / 1.5f, 1e-3);
            EXPECT_NEAR(terrain.GetPointY(i), Base, 1e-3);
            EXPECT_EQ(terrain.GetPointHeight(i), 105.0f);
            EXPECT_EQ(terrain.GetPointFlag(i), 1);
        }
    }
}

TEST_F(TunnelTest, NeighbouringTrackKeepsItsSideOfTheGround)
{
    // The side point at +3.33 would lie only about 2.17 from this node, so it is left out: 3 + 1
    // points remain, the last on the far side.
    AddNode(Base + 5.5f, Base, 0.0);
    cTunnel tunnel(&Document(), Base, Base);
    tunnel.FitTerrain(terrain_, &Document(), 1);
    ASSERT_EQ(terrain_.GetPointCount(), 4u);
    EXPECT_LT(terrain_.GetPointX(3), Base);
}

TEST_F(TunnelTest, WithoutANodeNothingIsShaped)
{
    // The only node is 50 units away, too far to count as the tunnel's track.
    cTunnel tunnel(&Document(), Base + 50.0f, Base);
    tunnel.FitTerrain(terrain_, &Document(), 1);
    EXPECT_EQ(terrain_.GetPointCount(), 0u);
}

TEST_F(TunnelTest, RecordRoundTrips)
{
    cTunnel stored(nullptr, 12.5f, 99.0f);
    stored.SetUpDn(0);
    stored.SetPortalWidth(8.0f);
    stored.SetPortalHeight(6.5f);
    auto out = platform::Archive::StoreToMemory();
    stored.SerializeBody(out, nullptr);
    // The fixed size catches a field added, dropped or widened, which a round trip alone would not
    // show.
    EXPECT_EQ(out.Bytes().size(), 20u);

    cTunnel loaded(nullptr, 0.0f, 0.0f);
    auto in = platform::Archive::LoadFromMemory(out.Bytes());
    loaded.SerializeBody(in, nullptr);
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_TRUE(loaded.IsEqual(stored));
    float x = 0.0f;
    float y = 0.0f;
    loaded.GetPosition(x, y);
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(y, 99.0f);
    EXPECT_EQ(loaded.GetPortalWidth(), 8.0f);
}

TEST_F(TunnelTest, DifferentialElement)
{
    cTunnel tunnel(nullptr, 0.0f, 0.0f);
    // Binary floats hold 6.125 exactly, so two decimals meet a true tie; the expected text is
    // 6.12, not 6.13.
    tunnel.SetPortalWidth(6.125f);
    std::string output;
    tunnel.WriteFeatureXmlEnd(output);
    EXPECT_EQ(output, "\t<Feature type=\"Tunnel\">\n"
                      "\t\t<updn>1</updn>\n\t\t<only>0</only>\n\t\t<except>0</except>\n\t\t<route></route>\n"
                      "\t\t<width>6.12</width>\n\t\t<height>5.00</height>\n\t</Feature>\n");

    cTunnel merged(nullptr, 0.0f, 0.0f);
    merged.SetPortalHeight(7.0f);
    // The element has no height, so the 7 set before must survive the read while the width is
    // replaced.
    merged.ReadXml(cXmlNode("<Feature type=\"Tunnel\"><width>6.5</width></Feature>"));
    EXPECT_EQ(merged.GetPortalWidth(), 6.5f);
    EXPECT_EQ(merged.GetPortalHeight(), 7.0f);
    EXPECT_FALSE(merged.IsEqual(tunnel));
    merged.SetPortalWidth(6.125f);
    merged.SetPortalHeight(5.0f);
    EXPECT_TRUE(merged.IsEqual(tunnel));
}

} // namespace
