/*
 * Feeds route rules, clock times and trains to a cRouteChange and checks which routes come out. A
 * rule reaches a route either directly, when ApplyRouteChange edits a string in place, or through
 * OnTrain, which changes the route held by an arriving train. In both paths the direction must be
 * the feature's own, and a timed feature also compares the document's clock with its window. The
 * later tests follow the same settings through the stored body and through the page. The fixture's
 * one feature is reused across table cases, so each case sets again what it depends on.
 */
#include "features/RouteChange.h"

#include "tests/features/BodyBytes.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

namespace
{

class RouteChangeTest : public FeatureFixture
{
protected:
    // No test sets direction 1 by hand: a new feature already answers for it, and a new one has no
    // time window in force either.
    cRouteChange change_{&Document()};
};

TEST_F(RouteChangeTest, ChangeLinesRewriteTheRoute)
{
    struct Case
    {
        const char* lines;
        const char* route;
        const char* expected;
    };
    // For the third character rule below, "X*" has its "*" at index 1, so one character of "ExA12"
    // goes and "xA12" is put after "X". With "XYZ*" three characters of "AB123" go, which leaves
    // "23". A new route without "*" replaces the whole route.
    const Case cases[] = {
        {"Up>Down", "Up", "Down"},
        // Without "*" the old route must be the whole route, letter case
        // included.
        {"Up>Down", "Upper", "Upper"},
        {"Up>Down", "up", "up"},
        {"ExA*>ExB*", "ExA12", "ExB12"},
        // The "*" of the new route says how many leading characters go.
        {"ExA*>X*", "ExA12", "XxA12"},
        {"AB*>XYZ*", "AB123", "XYZ23"},
        {"AB*>Local", "AB123", "Local"},
        {"Fast, Ex*>Z", "Express", "Z"},
        // A "*" beyond the end of the route keeps none of it.
        {"A*>Long*", "A1", "Long"},
        // Lines are trimmed, read in order, and the first that applies wins.
        {"  Up > Down  \r\nUp>Other", "Up", "Down"},
        // Lines without ">" or with nothing before it are skipped.
        {"Up Down\n>Down\nUp>Last", "Up", "Last"},
        {"Up>", "Up", ""},
        {"", "Up", "Up"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lines << " on " << c.route);
        // Setting the list replaces the rules of the case before, so the cases do not affect one
        // another.
        change_.SetRouteList(c.lines);
        std::string route = c.route;
        change_.ApplyRouteChange(route, 1);
        EXPECT_EQ(route, c.expected);
    }
}

TEST_F(RouteChangeTest, ATimeWindowBoundsWhenItActs)
{
    struct Case
    {
        int startHour, startMinute, endHour, endMinute;
        int hour, minute;
        bool acts;
    };
    // Both ends count to the minute. A window whose end is earlier than its start runs over
    // midnight: 22:00 to 2:00 takes in 1:00 but not 12:00. Equal ends leave a window of one
    // minute, not a whole day.
    const Case cases[] = {
        {22, 0, 2, 0, 22, 0, true},   {22, 0, 2, 0, 23, 0, true},    {22, 0, 2, 0, 1, 0, true},
        {22, 0, 2, 0, 2, 0, true},    {22, 0, 2, 0, 2, 1, false},    {22, 0, 2, 0, 12, 0, false},
        {22, 0, 2, 0, 21, 59, false}, {8, 0, 8, 0, 8, 0, true},      {8, 0, 8, 0, 8, 1, false},
        {8, 0, 8, 0, 7, 59, false},   {9, 30, 17, 15, 17, 15, true},
    };
    change_.SetRouteList("Up>Down");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.startHour << ":" << c.startMinute << "-" << c.endHour << ":"
                                        << c.endMinute << " at " << c.hour << ":" << c.minute);
        // The window belongs to the feature and the time to the document, so both have to be in
        // place before the route is offered.
        change_.SetTimeWindow(true, c.startHour, c.startMinute, c.endHour, c.endMinute);
        Document().SetClock(c.hour, c.minute, false);
        std::string route = "Up";
        change_.ApplyRouteChange(route, 1);
        EXPECT_EQ(route, c.acts ? "Down" : "Up");
    }
    // Untimed, the window does not count.
    change_.SetTimeWindow(false, 8, 0, 8, 0);
    std::string route = "Up";
    change_.ApplyRouteChange(route, 1);
    EXPECT_EQ(route, "Down");
}

TEST_F(RouteChangeTest, ArrivingTrainsOfItsDirectionTakeTheNewRoute)
{
    change_.SetRouteList("Up>Down");
    auto up = MakeTrain("Up");
    // "Upper" begins with "Up" but is not matched by the rule, so it shows what an arrival without
    // a fitting rule does.
    auto other = MakeTrain("Upper");

    // The second argument says whether the train is arriving and the third gives its direction. A
    // result of 0 goes with an untouched route here.
    EXPECT_EQ(change_.OnTrain(up.get(), 0, 1, nullptr), 0) << "a train staying on the node";
    EXPECT_EQ(up->GetRoute(), "Up");
    EXPECT_EQ(change_.OnTrain(up.get(), 1, 0, nullptr), 0) << "a train of the other direction";
    EXPECT_EQ(up->GetRoute(), "Up");

    EXPECT_EQ(change_.OnTrain(up.get(), 1, 1, nullptr), 1);
    EXPECT_EQ(up->GetRoute(), "Down");
    // The answer is 1 although the route stays the same: it tells that the feature dealt with the
    // train, not that a rule applied.
    EXPECT_EQ(change_.OnTrain(other.get(), 1, 1, nullptr), 1);
    EXPECT_EQ(other->GetRoute(), "Upper");

    // Route setting asks with the other direction too; the feature answers
    // only for its own.
    std::string route = "Up";
    change_.ApplyRouteChange(route, 0);
    EXPECT_EQ(route, "Up");
}

TEST_F(RouteChangeTest, BodyIsTheChangesTheWindowAndTheDirection)
{
    change_.SetRouteList("Up>Down\nA*>B*");
    change_.SetTimeWindow(true, 22, 5, 2, 30);
    change_.SetUpDn(0);
    // The order is the contract of the stored record: the rule text, the timed flag, start hour
    // and minute, end hour and minute, then the direction, each number in 32 bits. Swapping two
    // numbers would still load without an error, hence the comparison with bytes written by hand.
    const std::string expected = BytesOf(
        [](platform::Archive& a)
        {
            a << std::string("Up>Down\nA*>B*") << std::int32_t{1} << std::int32_t{22} << std::int32_t{5}
              << std::int32_t{2} << std::int32_t{30} << std::int32_t{0};
        });
    EXPECT_EQ(StoredBody(change_, &Document()), expected);

    cRouteChange loaded(&Document());
    // The result is the count of bytes left unread, so 0 proves that the loader takes exactly what
    // was stored.
    EXPECT_EQ(LoadBody(loaded, expected, &Document()), 0u);
    EXPECT_EQ(StoredBody(loaded, &Document()), expected);
    EXPECT_EQ(loaded.GetRouteList(), "Up>Down\nA*>B*");
    EXPECT_EQ(loaded.GetUpDn(), 0);
}

TEST_F(RouteChangeTest, PageShowsTimesAndReadsThemBack)
{
    change_.SetTimeWindow(true, 7, 5, 23, 0);
    change_.SetRouteList("Up>Down");
    RouteChangePage page = change_.OpenPage();
    EXPECT_EQ(page.start, "07:05");
    EXPECT_EQ(page.end, "23:00");
    EXPECT_TRUE(page.timed);
    EXPECT_EQ(page.changes, "Up>Down");

    struct Case
    {
        const char* text;
        int hour, minute;
    };
    // A text without ":" gives the same number to hour and minute, so "9" comes back as 09:09. A
    // part that is no number counts as 0, as in "late" and "6:x".
    for (const Case c : {Case{"18:45", 18, 45}, Case{"9", 9, 9}, Case{"late", 0, 0}, Case{"6:x", 6, 0}})
    {
        SCOPED_TRACE(c.text);
        page.start = c.text;
        page.end = "23:59";
        // The result passes on the page's remove mark, which is not set yet, and does not say
        // whether the values were taken.
        EXPECT_FALSE(change_.ClosePage(page, true));
        EXPECT_EQ(change_.OpenPage().start, platform::Format("%02d:%02d", c.hour, c.minute));
    }
    EXPECT_TRUE(Document().IsModified());

    // The flag was raised by the confirmed pages above; it must be cleared first, or the check
    // after the cancel would see the old change.
    Document().SetModifiedFlag(false);
    page.changes = "Other>Lines";
    page.remove = true;
    // Remove is reported even on cancel, while the edited rules are dropped and the document stays
    // unmodified.
    EXPECT_TRUE(change_.ClosePage(page, false));
    EXPECT_EQ(change_.GetRouteList(), "Up>Down") << "cancel keeps the values";
    EXPECT_FALSE(Document().IsModified());
}

} // namespace
