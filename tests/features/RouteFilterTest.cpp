/*
 * Checks how a feature decides whether a train concerns it, from the direction, the route list and
 * the "only" and "except" modes. MatchRoute takes the route and direction as arguments, and
 * MatchTrain must come to the same answer from the train itself. List items may be names, prefixes
 * or conditions in braces, one of which looks into the document's timetables. AddTrainTarget is
 * then tested as a user of the same filter: a train that passes gets a speed target, and one that
 * fails is left as it was.
 */
#include "features/Feature.h"

#include "tests/features/FeatureFixture.h"
#include "trains/Timetable.h"

#include <gtest/gtest.h>

namespace
{

class RouteFilterTest : public FeatureFixture
{
};

// One question to the filter. With both modes at 0 the list has no say, and a train of the right
// direction passes.
struct FilterCase
{
    int only;
    int except;
    const char* list;
    const char* route;
    int upDown;
    bool matches;
};

TEST_F(RouteFilterTest, MatchRouteFollowsDirectionThenTheListMode)
{
    const FilterCase cases[] = {
        // Direction decides first, whatever the list says.
        {0, 0, "", "Express", 0, false},
        {1, 0, "Express", "Express", 0, false},
        {0, 0, "", "Anything", 1, true},
        // Whole words, prefix items, letter case ignored.
        {1, 0, "Express, Local*", "local stopping", 1, true},
        {1, 0, "Express, Local*", "Express", 1, true},
        {1, 0, "Express, Local*", "Expressway", 1, false},
        {0, 1, "Express, Local*", "Expressway", 1, true},
        {0, 1, "Express, Local*", "EXPRESS", 1, false},
        {1, 0, "*", "whatever", 1, true},
        {1, 0, "", "Express", 1, false},
        // A list the stop question began with ", ".
        {1, 0, ", Express", "Express", 1, true},
        // Conditions in braces.
        {1, 0, "{route=\"exp*\"}", "Express", 1, true},
        {1, 0, "{route=\"exp*\"}", "Local", 1, false},
        // A train that is no road vehicle is not excluded by {road}.
        {0, 1, "{road}", "Express", 1, true},
        {1, 0, "{road}", "Express", 1, false},
        // "only" wins over "except".
        {1, 1, "Express", "Express", 1, true},
    };
    // The feature and the train are made anew for each case, so no mode or list carries over. The
    // feature keeps its initial direction, 1, which is why the cases with direction 0 fail.
    for (const FilterCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.list) + " / " + c.route);
        auto train = MakeTrain(c.route, c.upDown);
        NamedFeature feature("Stop", &Document());
        feature.SetOnly(c.only);
        feature.SetExcept(c.except);
        feature.SetRouteList(c.list);
        EXPECT_EQ(feature.MatchRoute(c.route, c.upDown, train.get()), c.matches);
        // The train was made with the same route and direction as the arguments above, so the two
        // ways of asking must agree.
        EXPECT_EQ(feature.MatchTrain(train.get()), c.matches);
    }
}

TEST_F(RouteFilterTest, TimetabledNamesTrainsWhoseTimetableListsADepartureFromTheLabel)
{
    auto* express = new cTimetable("Express");
    // The five lines differ in what follows the place name. Hillside and Bay2 have times, Quay has
    // a remark in braces, Marsh a bracketed mark and Cross nothing, and a place without a time
    // counts as having no departure. Leading blanks and a tab after the name are there to test how
    // the name is cut out.
    express->SetText("Hillside [up] 10:00, 10:30\r\n"
                     "  Quay {not on Sundays}\r\n"
                     "Bay2 9:15\r\n"
                     "Marsh\t[dn]\r\n"
                     "Cross");
    Document().GetTimetable()->SetNext(express);

    struct Case
    {
        const char* label;
        const char* route;
        bool listed;
    };
    // The timetable is looked up by the train's route without regard to letter case, and the line
    // by the feature's label. "Bay" must not be taken for "Bay2", so the label is compared with
    // the whole name.
    const Case cases[] = {
        {"Hillside", "Express", true},
        {"Hillside", "EXPRESS", true},
        // No route of that name, or the label names no line with departures.
        {"Hillside", "Local", false},
        {"Quay", "Express", false},
        {"Bay", "Express", false},
        {"Bay2", "Express", true},
        {"Marsh", "Express", false},
        {"Cross", "Express", false},
        {"", "Express", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.label) + " / " + c.route);
        auto train = MakeTrain(c.route);
        NamedFeature only("Stop");
        only.SetLabel(c.label);
        only.SetOnly(1);
        only.SetRouteList("{Timetabled}");
        EXPECT_EQ(only.MatchTrain(train.get()), c.listed);
        // The same question in "except" mode must give the opposite answer. The condition stands
        // second in the list and in other letter case, so it has to work as one item among others.
        NamedFeature except("Stop");
        except.SetLabel(c.label);
        except.SetExcept(1);
        except.SetRouteList("Freight, {timetabled}");
        EXPECT_EQ(except.MatchTrain(train.get()), !c.listed);
    }
}

TEST_F(RouteFilterTest, AddTrainTargetConvertsMilesPerHourForMatchingTrains)
{
    auto train = MakeTrain("Express");
    NamedFeature feature("Speed");
    feature.SetOnly(1);
    feature.SetRouteList("Express");

    // An empty route stands for the train's own.
    feature.AddTrainTarget(30, 5.0f, 6.0f, train.get(), 1, "", "Speed");
    // The first accepted target lands in slot 1. A slot with a negative speed is unused, which the
    // checks further down rely on. The expected speed is 30 * 0.44704 = 13.4112 metres per second.
    const CTrain::SpeedTarget& target = train->GetSpeedTarget(1);
    EXPECT_NEAR(target.speed, 13.4112f, 1e-4f);
    EXPECT_EQ(target.x, 5.0f);
    EXPECT_EQ(target.y, 6.0f);
    EXPECT_EQ(target.name, "Speed");

    // The first of these calls names a route outside the list and the second a direction that is
    // not the feature's. Had either passed, slot 2 would hold a speed of 0 or more.
    feature.AddTrainTarget(40, 9.0f, 9.0f, train.get(), 1, "Local", "Speed");
    feature.AddTrainTarget(40, 9.0f, 9.0f, train.get(), 0, "", "Speed");
    EXPECT_LT(train->GetSpeedTarget(2).speed, 0.0f);

    // With no train there is nothing to inspect afterwards; the call just has to return.
    feature.AddTrainTarget(30, 5.0f, 6.0f, nullptr, 1, "Express", "Speed");
}

} // namespace
