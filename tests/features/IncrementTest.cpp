/*
 * Trains are sent over an increment, which rewrites the number at the end of their route name or,
 * when it leaves the route alone, gives them its label as their location. The tables cover the
 * arithmetic, the route filter, and the arrival and direction conditions. The last test checks the
 * stored body and takes an edit from the page through storing and reloading to its effect on a
 * train.
 */
#include "features/Increment.h"

#include "tests/features/BodyBytes.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

namespace
{

class IncrementTest : public FeatureFixture
{
protected:
    cIncrement increment_{&Document()};
};

TEST_F(IncrementTest, TheNumberAtTheEndOfTheRouteChanges)
{
    enum Counter
    {
        Up,
        Down,
        Reset
    };
    struct Case
    {
        const char* route;
        Counter counter;
        const char* expected;
    };
    // Only the digits at the very end count: 2B4 becomes 2B5. A route without any counts up from
    // 0, so Down becomes Down1. Leading zeros are lost (Up007 gives Up8), and counting down stops
    // at 0. A number too large for 32 bits is held at 2147483647 before one is added, which gives
    // 2147483648 and not a negative number.
    const Case cases[] = {
        {"Up12", Up, "Up13"},
        {"Up12", Down, "Up11"},
        {"Up12", Reset, "Up"},
        {"Down", Up, "Down1"},
        {"7", Down, "6"},
        {"0", Down, "0"},
        {"A9", Up, "A10"},
        {"Up007", Up, "Up8"},
        {"2B4", Up, "2B5"},
        {"", Up, "1"},
        {"Ex99999999999999", Up, "Ex2147483648"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.route << " counter " << c.counter);
        // Exactly one of the three flags is true in each case.
        increment_.SetCounter(c.counter == Up, c.counter == Down, c.counter == Reset);
        auto train = MakeTrain(c.route);
        EXPECT_EQ(increment_.OnTrain(train.get(), 1, 1, nullptr), 1);
        EXPECT_EQ(train->GetRoute(), c.expected);
    }
}

TEST_F(IncrementTest, TrainsItDoesNotRenumberOnlyLearnTheLabel)
{
    increment_.SetOnly(1);
    increment_.SetRouteList("Up*");
    struct Case
    {
        const char* label;
        const char* route;
        int arriving;
        int upDown;
        const char* expectedRoute;
        const char* expectedLocation;
        int answer;
    };
    // A train that is renumbered is answered with 1 and learns no location. The others are
    // answered with 0, keep their route and take the label, unless the label is empty, as in the
    // last row.
    const Case cases[] = {
        // The route and then its part before the number pass the filter.
        {"Hill", "Up12", 1, 1, "Up13", "", 1},
        {"Hill", "Down12", 1, 1, "Down12", "Hill", 0},
        {"Hill", "Up12", 0, 1, "Up12", "Hill", 0},
        // An increment's direction is 1 unless something sets it.
        {"Hill", "Up12", 1, 0, "Up12", "Hill", 0},
        {"", "Down12", 1, 1, "Down12", "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.label << " " << c.route << " arriving " << c.arriving);
        increment_.SetLabel(c.label);
        auto train = MakeTrain(c.route, c.upDown);
        EXPECT_EQ(increment_.OnTrain(train.get(), c.arriving, c.upDown, nullptr), c.answer);
        EXPECT_EQ(train->GetRoute(), c.expectedRoute);
        EXPECT_EQ(train->GetLocation(), c.expectedLocation);
    }

    // The whole route passes, but its part before the number does not: the
    // train is given its route unchanged.
    increment_.SetRouteList("Up12");
    auto train = MakeTrain("Up12");
    EXPECT_EQ(increment_.OnTrain(train.get(), 1, 1, nullptr), 1);
    EXPECT_EQ(train->GetRoute(), "Up12");
}

TEST_F(IncrementTest, BodyAndPage)
{
    // The body starts with the filter, here everything except Local, and then the label. The three
    // closing integers 0, 1, 0 read back as a page that counts down and not up.
    const std::string stored = BytesOf(
        [](platform::Archive& a)
        {
            a << std::int32_t{0} << std::int32_t{1} << std::string("Local") << std::string("Halt")
              << std::int32_t{0} << std::int32_t{1} << std::int32_t{0};
        });
    cIncrement loaded(&Document());
    EXPECT_EQ(LoadBody(loaded, stored, &Document()), 0u);
    EXPECT_EQ(StoredBody(loaded, &Document()), stored);
    EXPECT_EQ(loaded.GetUpDn(), 1);
    EXPECT_EQ(loaded.GetLabel(), "Halt");

    IncrementPage page = loaded.OpenPage();
    EXPECT_EQ(page.filter.except, 1);
    EXPECT_EQ(page.filter.routes, "Local");
    EXPECT_FALSE(page.increment);
    EXPECT_TRUE(page.decrement);
    // The old choice is cleared as the new one is set, since the page holds each counter as a flag
    // of its own.
    page.decrement = false;
    page.reset = true;
    page.label = "Junction";
    EXPECT_FALSE(loaded.ClosePage(page, true));
    EXPECT_EQ(loaded.GetLabel(), "Junction");
    EXPECT_TRUE(Document().IsModified());
    cIncrement reloaded(&Document());
    LoadBody(reloaded, StoredBody(loaded, &Document()), &Document());
    EXPECT_EQ(reloaded.GetLabel(), "Junction");
    // Up12 is not the excepted route Local, so it passes the filter, and the reset chosen on the
    // page strips its number.
    auto train = MakeTrain("Up12");
    loaded.OnTrain(train.get(), 1, 1, nullptr);
    EXPECT_EQ(train->GetRoute(), "Up");
}

} // namespace
