#include "features/Tunnel.h"

#include "common/XmlNode.h"
#include "platform/core/Archive.h"
#include "terrain/Terrain.h"
#include "tests/network/NetworkFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace
{

class TunnelTest : public NetworkFixture
{
protected:
    TunnelTest() { AddNode(Base, Base, 0.0, 100.0f); }

    cTerrain terrain_{nullptr, 0};
};

TEST_F(TunnelTest, PortalPointsLieAcrossTheTrack)
{
    struct Case
    {
        int updn;
        int mode;
        float firstSide; // sign of the first edge point's x offset
        std::size_t sidePoints;
    };
    for (const Case& c : {Case{0, 1, 1.0f, 2}, Case{1, 1, -1.0f, 2}, Case{0, 0, 1.0f, 0}})
    {
        cTunnel tunnel(&Document(), Base, Base);
        tunnel.SetUpDn(c.updn);
        cTerrain terrain(nullptr, 0);
        tunnel.FitTerrain(terrain, &Document(), c.mode);
        SCOPED_TRACE(testing::Message() << "updn " << c.updn << " mode " << c.mode);

        const auto& portal = terrain.GetPortalPoints();
        ASSERT_EQ(portal.size(), 3u);
        const float offsets[] = {0.0f, 2.5f * c.firstSide, -2.5f * c.firstSide};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(portal[i].mode, c.mode);
            EXPECT_NEAR(portal[i].x, Base + offsets[i], 1e-3);
            EXPECT_NEAR(portal[i].y, Base, 1e-3);
            EXPECT_EQ(portal[i].z, 100.0f);
            EXPECT_EQ(portal[i].height, 5.0f);
            EXPECT_NEAR(portal[i].heading, std::numbers::pi / 2 + c.updn * std::numbers::pi, 1e-5);
        }

        const auto& side = terrain.GetPointRecords();
        ASSERT_EQ(side.size(), c.sidePoints);
        for (std::size_t i = 0; i < side.size(); ++i)
        {
            const float sign = i == 0 ? c.firstSide : -c.firstSide;
            EXPECT_NEAR(side[i].x, Base + sign * 5.0f / 1.5f, 1e-3);
            EXPECT_NEAR(side[i].y, Base, 1e-3);
            EXPECT_EQ(side[i].z, 105.0f);
            EXPECT_EQ(side[i].kind, 1);
            EXPECT_EQ(side[i].texture, "");
        }
    }
}

TEST_F(TunnelTest, NeighbouringTrackKeepsItsSideOfTheGround)
{
    AddNode(Base + 5.5f, Base, 0.0);
    cTunnel tunnel(&Document(), Base, Base);
    tunnel.FitTerrain(terrain_, &Document(), 1);
    ASSERT_EQ(terrain_.GetPointRecords().size(), 1u);
    EXPECT_LT(terrain_.GetPointRecords()[0].x, Base);
}

TEST_F(TunnelTest, WithoutANodeNothingIsShaped)
{
    cTunnel tunnel(&Document(), Base + 50.0f, Base);
    tunnel.FitTerrain(terrain_, &Document(), 1);
    EXPECT_TRUE(terrain_.GetPortalPoints().empty());
    EXPECT_TRUE(terrain_.GetPointRecords().empty());
}

TEST_F(TunnelTest, RecordRoundTrips)
{
    cTunnel stored(nullptr, 12.5f, 99.0f);
    stored.SetUpDn(0);
    stored.SetPortalWidth(8.0f);
    stored.SetPortalHeight(6.5f);
    auto out = platform::Archive::StoreToMemory();
    stored.SerializeBody(out, nullptr);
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
    tunnel.SetPortalWidth(6.125f);
    std::string output;
    tunnel.WriteFeatureXmlEnd(output);
    EXPECT_EQ(output, "\t<Feature type=\"Tunnel\">\n"
                      "\t\t<updn>1</updn>\n\t\t<only>0</only>\n\t\t<except>0</except>\n\t\t<route></route>\n"
                      "\t\t<width>6.12</width>\n\t\t<height>5.00</height>\n\t</Feature>\n");

    cTunnel merged(nullptr, 0.0f, 0.0f);
    merged.SetPortalHeight(7.0f);
    merged.ReadXml(cXmlNode("<Feature type=\"Tunnel\"><width>6.5</width></Feature>"));
    EXPECT_EQ(merged.GetPortalWidth(), 6.5f);
    EXPECT_EQ(merged.GetPortalHeight(), 7.0f);
    EXPECT_FALSE(merged.IsEqual(tunnel));
    merged.SetPortalWidth(6.125f);
    merged.SetPortalHeight(5.0f);
    EXPECT_TRUE(merged.IsEqual(tunnel));
}

} // namespace
