/*
 * A pantograph change raises or lowers the pantographs of a whole train when it arrives in the
 * right direction with a route that passes the filter. The first test runs a two-vehicle train
 * through each condition and looks at both vehicles. The second compares the stored body with
 * bytes built by hand and edits the feature through its page.
 */
#include "features/PanChange.h"

#include "tests/features/BodyBytes.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

namespace
{

class PanChangeTest : public FeatureFixture
{
protected:
    cPanChange change_{&Document()};
};

TEST_F(PanChangeTest, RaisesOrLowersEveryVehicleOfMatchingArrivingTrains)
{
    change_.SetOnly(1);
    change_.SetRouteList("Electric");
    struct Case
    {
        bool raise;
        const char* route;
        int arriving;
        int upDown;
        bool acts;
    };
    // The first two rows meet every condition, once raising and once lowering. Each of the others
    // breaks a single one: the route, the arrival or the direction.
    const Case cases[] = {
        {true, "Electric", 1, 1, true},  {false, "Electric", 1, 1, true}, {true, "Diesel", 1, 1, false},
        {true, "Electric", 0, 1, false}, {true, "Electric", 1, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.route << " raise " << c.raise << " arriving " << c.arriving);
        change_.SetRaisesPantographs(c.raise);
        auto train = MakeTrain(c.route);
        auto* second = new CTrain(&Document(), "Coach", 0.0f, 0.0f, 20.0f);
        // The vehicles are linked both ways, so the feature can get from the first vehicle, the
        // only one it is given, to the coach.
        train->SetNextVehicle(second);
        second->SetPrevVehicle(train.get());
        // Lowered by hand, so that every change the feature makes shows.
        train->SetPantographs(0, 0.0f, 1);
        EXPECT_EQ(change_.OnTrain(train.get(), c.arriving, c.upDown, nullptr), 0);
        for (const CTrain* vehicle : {train.get(), second})
        {
            EXPECT_EQ(vehicle->GetPantographWanted(0), c.acts && c.raise ? 1 : 0);
            EXPECT_EQ(vehicle->GetPantographWanted(1), c.acts && c.raise ? 1 : 0);
            // Lowering and doing nothing both leave the wanted state at 0. The manual flag tells
            // them apart, since it is cleared only when the feature has acted.
            EXPECT_EQ(vehicle->IsPantographManual(), !c.acts);
        }
    }
}

TEST_F(PanChangeTest, BodyAndPage)
{
    change_.SetExcept(1);
    change_.SetRouteList("Diesel");
    change_.SetUpDn(0);
    change_.SetRaisesPantographs(false);
    const std::string expected = BytesOf(
        [](platform::Archive& a) {
            // The filter comes first, with its only and except flags ahead of the route list; the
            // direction and the raising flag follow, both 0 here.
            a << std::int32_t{0} << std::int32_t{1} << std::string("Diesel") << std::int32_t{0}
              << std::int32_t{0};
        });
    EXPECT_EQ(StoredBody(change_, &Document()), expected);
    cPanChange loaded(nullptr);
    EXPECT_EQ(LoadBody(loaded, expected, &Document()), 0u);
    EXPECT_FALSE(loaded.RaisesPantographs());
    EXPECT_EQ(loaded.GetUpDn(), 0);

    PanChangePage page = change_.OpenPage();
    EXPECT_FALSE(page.raise);
    EXPECT_EQ(page.filter.routes, "Diesel");
    page.raise = true;
    page.updn = 1;
    EXPECT_FALSE(change_.ClosePage(page, true));
    EXPECT_TRUE(change_.RaisesPantographs());
    EXPECT_EQ(change_.GetUpDn(), 1);
    EXPECT_TRUE(Document().IsModified());
}

} // namespace
