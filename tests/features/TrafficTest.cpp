/*
 * Checks that a traffic flow reads stored bodies of schema 1 and 2, is written back as schema 2,
 * and enters and leaves the document's active list with its own lifetime. Body builds the bytes by
 * hand, so the same helper supplies the input for LoadBody and the answer that StoreBody must
 * match.
 */
#include "features/Traffic.h"

#include "features/FeatureFactory.h"
#include "platform/core/Archive.h"
#include "tests/features/FeatureBody.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

class TrafficTest : public FeatureFixture
{
protected:
    // A flow's body as a layout of that schema stores it.
    static std::string Body(std::uint8_t schema, const std::string& wagons = "Coal,Ore",
                            std::int32_t freight = 1)
    {
        platform::Archive out = platform::Archive::StoreToMemory();
        // The order and the types of these values are the format: position, second end, two-way
        // and tidal flags, label, off-peak and peak flow, value, timeout. A literal of another
        // width would shift everything after it.
        out << schema << 12.5f << 70000.0f << 300.0f << 400.0f << std::int32_t{0} << std::int32_t{1}
            << std::string("Commuters") << 40.0 << 250.0 << 3.5 << std::int32_t{20};
        if (schema > 1)
            out << wagons << freight;
        return out.Bytes();
    }
};

TEST_F(TrafficTest, BodiesOfBothSchemasReadTheirFields)
{
    for (const std::uint8_t schema : {std::uint8_t{1}, std::uint8_t{2}})
    {
        SCOPED_TRACE(schema);
        const auto flow = LoadBody<cTraffic>("TRAFFIC", Body(schema), &Document());
        ASSERT_NE(flow, nullptr);

        float x = 0.0f;
        float y = 0.0f;
        flow->GetPosition(x, y);
        EXPECT_EQ(x, 12.5f);
        EXPECT_EQ(y, 70000.0f);
        flow->GetSecondEnd(x, y);
        EXPECT_EQ(x, 300.0f);
        EXPECT_EQ(y, 400.0f);
        EXPECT_FALSE(flow->IsBidirectional());
        EXPECT_TRUE(flow->IsTidal());
        EXPECT_EQ(flow->GetLabel(), "Commuters");
        EXPECT_EQ(flow->GetOffPeakFlow(), 40.0);
        EXPECT_EQ(flow->GetPeakFlow(), 250.0);
        EXPECT_EQ(flow->GetValue(), 3.5);
        EXPECT_EQ(flow->GetTimeout(), 20);
        // A schema 1 body ends before the wagon list and the freight flag, so these must come out
        // empty and false.
        EXPECT_EQ(flow->GetWagonTypes(), schema > 1 ? "Coal,Ore" : "");
        EXPECT_EQ(flow->IsFreight(), schema > 1);

        // Stored again, always with the freight fields.
        EXPECT_EQ(StoreBody(*flow, &Document()), schema > 1 ? Body(2) : Body(2, "", 0));
    }
}

TEST_F(TrafficTest, AFlowStandsInTheActiveListWhileItLives)
{
    // Bound before the flow exists, so it has to follow the list itself: one entry inside the
    // block, none once the destructor has run.
    const auto& active = Document().GetActiveFeatureList();
    {
        cTraffic flow(&Document(), 300.0f, 400.0f, 100.0f, 200.0f);
        EXPECT_EQ(std::count(active.begin(), active.end(), &flow), 1);
        EXPECT_TRUE(flow.IsBidirectional());
        EXPECT_EQ(flow.GetTypeName(), "traffic");
    }
    EXPECT_TRUE(active.empty());
}

} // namespace
