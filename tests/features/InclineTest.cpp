/*
 * These tests build inclines on the fixture's document and check three things: that an incline is
 * on the document's active feature list just as long as it exists, that a train looking ahead gets
 * a speed target of zero at it, and that its stored body can be read and written. The body carries
 * its own version byte, so the tests build the expected bytes by hand and compare them with what
 * the incline stores.
 */
#include "features/Incline.h"

#include "tests/features/BodyBytes.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

class InclineTest : public FeatureFixture
{
protected:
    bool IsActive(const cFeature* feature)
    {
        const auto& list = Document().GetActiveFeatureList();
        return std::find(list.begin(), list.end(), feature) != list.end();
    }
};

TEST_F(InclineTest, StandsOnTheActiveListWhileItLives)
{
    auto incline = std::make_unique<cIncline>(&Document(), 10.0f, 20.0f, 30.0f, 40.0f);
    EXPECT_TRUE(IsActive(incline.get()));
    float x = 0.0f;
    float y = 0.0f;
    incline->GetFarEnd(x, y);
    EXPECT_EQ(x, 30.0f);
    EXPECT_EQ(y, 40.0f);
    // The address is kept only to be compared with the list entries; the incline behind it is gone
    // after the reset, so it must not be dereferenced.
    const cFeature* gone = incline.get();
    incline.reset();
    EXPECT_FALSE(IsActive(gone));
}

TEST_F(InclineTest, TrainsLookingAheadStopInFrontOfIt)
{
    cIncline incline(&Document(), 10.0f, 20.0f, 30.0f, 40.0f);
    auto train = MakeTrain("Express", 0);
    incline.OnLookAhead(10.0f, 20.0f, train.get(), 1, "");
    EXPECT_EQ(train->GetSpeedTarget(1).speed, 0.0f);
    EXPECT_EQ(train->GetSpeedTarget(1).name, "");
    EXPECT_EQ(train->GetSpeedTarget(1).x, 10.0f);
}

TEST_F(InclineTest, BodyHasItsOwnVersionAndRelinkFreesTheIncline)
{
    const auto body = [](std::int8_t version, bool withFlags)
    {
        return BytesOf(
            [&](platform::Archive& a)
            {
                // Version 2 follows the four coordinates with one 32-bit flag for each end; a
                // version 1 body stops after the coordinates, so an incline read from it has its
                // near end not done.
                a << version << 1.0f << 2.0f << 3.0f << 4.0f;
                if (withFlags)
                    a << std::int32_t{1} << std::int32_t{1};
            });
    };
    cIncline loaded(&Document(), 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(LoadBody(loaded, body(2, true), &Document()), 0u);
    EXPECT_TRUE(loaded.IsNearEndDone());
    EXPECT_TRUE(loaded.IsFarEndDone());
    EXPECT_EQ(StoredBody(loaded, &Document()), body(2, true));

    // Relinking clears both end flags but keeps the coordinates, so the stored body is again
    // version 2 with the same four floats and then 0, 0.
    loaded.Relink();
    EXPECT_FALSE(loaded.IsNearEndDone());
    EXPECT_FALSE(loaded.IsFarEndDone());
    EXPECT_TRUE(loaded.IsIdle());
    EXPECT_EQ(StoredBody(loaded, &Document()),
              body(2, false) +
                  BytesOf([](platform::Archive& a) { a << std::int32_t{0} << std::int32_t{0}; }));

    cIncline old(&Document(), 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(LoadBody(old, body(1, false), &Document()), 0u);
    float x = 0.0f;
    float y = 0.0f;
    old.GetPosition(x, y);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_FALSE(old.IsNearEndDone());
}

} // namespace
