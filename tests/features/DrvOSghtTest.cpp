/*
 * Tests the drive-on-sight feature from three sides: what a passing train receives, which bytes a
 * layout stores, and what the edit page changes. Each test sets up feature_ and reads the outcome
 * back from a train, an archive or the feature's getters. The storage test also switches the
 * global LayoutFileVersion, which decides how much of a body is read.
 */
#include "features/DrvOSght.h"

#include "app/LayoutGlobals.h"
#include "tests/features/BodyBytes.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

namespace
{

class DrvOSghtTest : public FeatureFixture
{
protected:
    // Holds a pointer to the fixture's document. As a member of the derived class it is destroyed
    // before the document is.
    cDrvOSght feature_{&Document()};
};

TEST_F(DrvOSghtTest, ArrivingTrainsTheFilterLetsThroughDriveOnSight)
{
    struct Case
    {
        int arriving;
        int upDown;
        const char* route;
        bool option;
        std::uint8_t state;
    };
    // Except mode with "Freight" lets Express through, so the last case, the same as the second
    // but for its route, stays at 0.
    feature_.SetExcept(1);
    feature_.SetRouteList("Freight");
    const Case cases[] = {
        {1, 1, "Express", false, 0b01}, {1, 1, "Express", true, 0b11}, {0, 1, "Express", true, 0},
        {1, 0, "Express", true, 0},     {1, 1, "Freight", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.route << " arriving " << c.arriving << " updown " << c.upDown);
        feature_.SetWithStopsAndReverses(c.option);
        auto train = MakeTrain(c.route);
        EXPECT_EQ(feature_.OnTrain(train.get(), c.arriving, c.upDown, nullptr), 0);
        EXPECT_EQ(train->GetDriveOnSight(), c.state);
    }

    // Trains do not slow down for it.
    auto train = MakeTrain("Express");
    feature_.OnLookAhead(10.0f, 10.0f, train.get(), 1, "");
    EXPECT_LT(train->GetSpeedTarget(1).speed, 0.0f);
}

TEST_F(DrvOSghtTest, OlderLayoutsHaveNoOption)
{
    feature_.SetOnly(1);
    feature_.SetRouteList("Local");
    feature_.SetUpDn(0);
    feature_.SetWithStopsAndReverses(true);
    const std::string expected = BytesOf(
        [](platform::Archive& a) {
            a << std::int32_t{1} << std::int32_t{0} << std::string("Local") << std::int32_t{0}
              << std::int32_t{1};
        });
    LayoutFileVersion = CurrentLayoutFileVersion;
    EXPECT_EQ(StoredBody(feature_, &Document()), expected);
    cDrvOSght loaded(&Document());
    EXPECT_EQ(LoadBody(loaded, expected, &Document()), 0u);
    EXPECT_TRUE(loaded.GetWithStopsAndReverses());
    EXPECT_EQ(StoredBody(loaded, &Document()), expected);

    // At version 46 the option at the end of the body is not read: its std::int32_t remains as the
    // 4 bytes left over, and the option keeps its default.
    LayoutFileVersion = 46;
    cDrvOSght old(&Document());
    EXPECT_EQ(LoadBody(old, expected, &Document()), 4u);
    EXPECT_FALSE(old.GetWithStopsAndReverses());
    EXPECT_EQ(old.GetRouteList(), "Local");
    // The version is global and would leak into later tests. The checks above are EXPECTs, which
    // do not end the test, so a failed one still reaches this line.
    LayoutFileVersion = CurrentLayoutFileVersion;
}

TEST_F(DrvOSghtTest, PageEditsOptionFilterAndDirection)
{
    DriveOnSightPage page = feature_.OpenPage();
    EXPECT_FALSE(page.withStopsAndReverses);
    page.withStopsAndReverses = true;
    page.filter = {0, 1, "Local"};
    page.updn = 0;
    EXPECT_FALSE(feature_.ClosePage(page, true));
    EXPECT_TRUE(feature_.GetWithStopsAndReverses());
    EXPECT_EQ(feature_.GetOnly(), 1);
    EXPECT_EQ(feature_.GetUpDn(), 0);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(feature_.GetTypeName(), "dos");
}

} // namespace
