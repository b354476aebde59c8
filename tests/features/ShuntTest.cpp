/*
 * Checks that a cShunt puts arriving trains into shunting when the common route filter lets them
 * through, and into propelling as well when that option is set. The same option is then followed
 * through the stored body, where its presence depends on the global LayoutFileVersion, and through
 * the page, whose values reach the feature on confirmation. Features and trains are built per
 * case, while the file version is shared state and has to be put back.
 */
#include "features/Shunt.h"

#include "app/LayoutGlobals.h"
#include "features/FeatureFactory.h"
#include "platform/core/Archive.h"
#include "tests/features/FeatureBody.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

namespace
{

class ShuntTest : public FeatureFixture
{
protected:
    // The version is a global that the loading test lowers. Restoring it here also covers a test
    // that stops early at a failed ASSERT.
    ~ShuntTest() override { LayoutFileVersion = CurrentLayoutFileVersion; }
};

TEST_F(ShuntTest, ArrivingTrainsTheFilterLetsThroughShunt)
{
    struct Case
    {
        int only;
        const char* routes;
        int arriving;
        int upDown;
        int propel;
        bool shunting;
    };
    const Case cases[] = {
        {0, "", 1, 1, 0, true},
        {0, "", 1, 1, 1, true},
        {1, "Goods", 1, 1, 1, true},
        // "Only routes listed" with nothing listed lets nobody through.
        {1, "", 1, 1, 0, false},
        {1, "Express", 1, 1, 0, false},
        {0, "", 1, 0, 0, false},
        // A train standing at the node is left alone.
        {0, "", 0, 1, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "only " << c.only << " [" << c.routes << "] arriving "
                                        << c.arriving << " direction " << c.upDown);
        cShunt shunt(&Document());
        shunt.SetOnly(c.only);
        shunt.SetRouteList(c.routes);
        shunt.SetPropelAfterCouple(c.propel);
        std::unique_ptr<CTrain> train = MakeTrain("Goods");
        // The result is 0 even when the train is switched to shunting, so callers cannot tell from
        // it whether anything happened.
        EXPECT_EQ(shunt.OnTrain(train.get(), c.arriving, c.upDown, nullptr), 0);
        EXPECT_EQ(train->IsShunting(), c.shunting);
        // The propel option has no effect by itself: a train that the filter turns away must not
        // be propelling either.
        EXPECT_EQ(train->IsPropelling(), c.shunting && c.propel);
    }
}

TEST_F(ShuntTest, PropelOptionIsReadFromLayoutsThatHaveIt)
{
    cShunt stored(&Document());
    stored.SetExcept(1);
    stored.SetRouteList("Express");
    stored.SetUpDn(0);
    stored.SetPropelAfterCouple(1);
    // Stored once under the current version, so the body ends with the option. Both rounds below
    // read these same bytes.
    const std::string body = StoreBody(stored, &Document());

    for (const int version : {73, 74})
    {
        SCOPED_TRACE(version);
        // Loading consults the global, so it must be set before the body is read. At version 73
        // the 32-bit option stays behind as 4 unread bytes; at 74 nothing is left.
        LayoutFileVersion = static_cast<std::int16_t>(version);
        // Older layouts end where the option would be.
        const auto loaded = LoadBody<cShunt>("shunt", body, &Document(), version > 73 ? 0u : 4u);
        ASSERT_NE(loaded, nullptr);
        // This holds for version 73 too, where the loaded option is 0 and the stored one is 1.
        // IsEqual therefore does not take the propel option into account, and it has to be checked
        // separately.
        EXPECT_TRUE(loaded->IsEqual(stored));
        EXPECT_EQ(loaded->GetPropelAfterCouple(), version > 73 ? 1 : 0);
    }
}

TEST_F(ShuntTest, PageValuesReturnOnlyOnOk)
{
    cShunt shunt(&Document());
    // The page is a copy of the values. Editing it changes nothing in the feature until ClosePage
    // is told to accept it.
    ShuntPage page = shunt.OpenPage();
    EXPECT_EQ(page.spare, 1);
    page.filter.only = 1;
    page.filter.routeList = "Pilot";
    page.filter.updn = 0;
    page.propelAfterCouple = 1;
    page.spare = 7;
    EXPECT_EQ(shunt.ClosePage(page, false), 0);
    EXPECT_EQ(shunt.OpenPage().filter.routeList, "");

    Document().SetModifiedFlag(false);
    page.filter.remove = 1;
    // The 1 reports the remove mark. The other values are still taken over, as the reopened page
    // shows.
    EXPECT_EQ(shunt.ClosePage(page, true), 1);
    EXPECT_TRUE(Document().IsModified());
    const ShuntPage reopened = shunt.OpenPage();
    EXPECT_EQ(reopened.filter.only, 1);
    EXPECT_EQ(reopened.filter.routeList, "Pilot");
    EXPECT_EQ(reopened.filter.updn, 0);
    EXPECT_EQ(reopened.propelAfterCouple, 1);
    EXPECT_EQ(reopened.spare, 7);
}

} // namespace
