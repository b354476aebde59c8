/*
 * Runs a feature that swaps a train's type according to text rules of the form old>new, and checks
 * type, direction, library binding and mass afterwards. The fixture writes a small stock library
 * into a temporary folder, points the environment at it and loads the global StockIndex, which the
 * destructor empties again. Trains are built by hand and passed straight to OnTrain. The last two
 * tests leave trains out and cover the stored record and the edit page.
 */
#include "features/StockChange.h"

#include "library/LibraryIndex.h"
#include "tests/features/BodyBytes.h"
#include "tests/features/FeatureFixture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{

class StockChangeTest : public FeatureFixture
{
protected:
    StockChangeTest()
    {
        folder_.Write("Stock/class47.stk", "name Class47\nweight 100 tonnes\n");
        folder_.Write("Stock/class50.stk", "name Class50\nweight 110 tonnes\n");
        folder_.Write("Stock/class50b.stk", "name Class 50\nweight 120 tonnes\n");
        folder_.Write("Stock/coach.stk", "name Coach\nweight 30 tonnes\n");
        folder_.Write("Stock/default.stk", "name default\nweight 1 tonnes\n");
        // The files must be written by now. The members are already initialised when this body
        // runs, so the environment variable names the folder too.
        StockIndex.Load();
    }
    ~StockChangeTest() override
    {
        // The index is global and would carry these entries into later tests. This body runs
        // before the folder and the environment variable are given up.
        StockIndex.Clear();
        StockIndex.ReleaseRetired();
    }

    // A locomotive of that type with a coach behind.
    std::unique_ptr<CTrain> MakeConsist(const std::string& type, const std::string& route = "Freight")
    {
        auto train = MakeTrain(route);
        train->SetType(type);
        train->SetStock(type);
        auto* coach = new CTrain(&Document(), "Coach", 0.0f, 0.0f, 20.0f);
        train->SetNextVehicle(coach);
        // The vehicles are linked in both directions by hand, as neither setter is relied on to
        // set the other side.
        coach->SetPrevVehicle(train.get());
        coach->SetStock("Coach");
        // The totals come last, when both vehicles have their stock: 100 and 30 tonnes make 130000
        // for a Class47 with its coach.
        train->UpdateConsistTotals();
        return train;
    }

    TemporaryFolder folder_;
    ScopedEnvironment home_{"VIREON_HOME", folder_.Path().string()};
    cStockChange change_{&Document()};
};

TEST_F(StockChangeTest, ChangeLinesGiveTheNewTypeAndDirection)
{
    struct Case
    {
        const char* changes;
        const char* type;
        const char* expected;
        bool reversedBefore;
        bool reversedAfter;
    };
    // The first row shows that letter case does not matter when the old type is compared. In the
    // rows with a sign, "!" leaves a forward train reversed and "^" leaves a reversed one facing
    // forward. Rules may be parted by commas or by line ends, and a rule further down the list is
    // still found.
    const Case cases[] = {
        {"Class47>Class50", "class47", "Class50", false, false},
        // The old type is a whole word.
        {"Class47>Class50", "Class470", "Class470", false, false},
        {"Class47> Class50", "Class47", "Class50", false, false},
        {"Class47>!Class50", "Class47", "Class50", false, true},
        {"Class47>^Class50", "Class47", "Class50", true, false},
        // A "." or "," ends the new type; blanks inside it stay.
        {"Class47>Class 50.2", "Class47", "Class 50", false, false},
        {"Class08>Class09, Class47>Class50,Coach>Van", "Class47", "Class50", false, false},
        {"Class08>Class09\r\nClass47>Class50\r\n", "Class47", "Class50", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.changes << " on " << c.type);
        change_.SetChanges(c.changes);
        auto train = MakeConsist(c.type);
        train->SetReversedFlag(c.reversedBefore ? 1 : 0);
        EXPECT_EQ(change_.OnTrain(train.get(), 1, 1, nullptr), 0);
        EXPECT_EQ(train->GetType(), c.expected);
        EXPECT_EQ(train->IsVehicleReversed(), c.reversedAfter);
    }
}

TEST_F(StockChangeTest, TheTrainIsBoundToItsNewStockAndWeighedAgain)
{
    change_.SetChanges("Class47>Class50");
    auto train = MakeConsist("Class47");
    EXPECT_EQ(train->GetTotalMass(), 130000);
    change_.OnTrain(train.get(), 1, 1, nullptr);
    EXPECT_EQ(train->GetLibraryEntry(), StockIndex.FindModel("Class50"));
    EXPECT_EQ(train->GetNextVehicle()->GetLibraryEntry(), StockIndex.FindModel("Coach"));
    // Only the locomotive was exchanged: 110 tonnes plus the unchanged coach of 30.
    EXPECT_EQ(train->GetTotalMass(), 140000);

    // An unknown type is kept as text and runs as the default stock.
    change_.SetChanges("Class50>Prototype");
    change_.OnTrain(train.get(), 1, 1, nullptr);
    EXPECT_EQ(train->GetType(), "Prototype");
    EXPECT_EQ(train->GetLibraryEntry(), StockIndex.FindModel("default"));
}

TEST_F(StockChangeTest, OnlyArrivingTrainsTheFilterLetsThroughChange)
{
    change_.SetChanges("Class47>Class50");
    change_.SetOnly(1);
    change_.SetRouteList("Freight");
    struct Case
    {
        const char* route;
        int arriving;
        int upDown;
        bool changed;
    };
    // The first row meets all conditions, and each other row breaks exactly one: the route, the
    // arriving flag or the direction. A new feature answers to direction 1.
    for (const Case c : {Case{"Freight", 1, 1, true}, Case{"Express", 1, 1, false},
                         Case{"Freight", 0, 1, false}, Case{"Freight", 1, 0, false}})
    {
        SCOPED_TRACE(testing::Message() << c.route << " arriving " << c.arriving << " updown " << c.upDown);
        auto train = MakeConsist("Class47", c.route);
        change_.OnTrain(train.get(), c.arriving, c.upDown, nullptr);
        EXPECT_EQ(train->GetType(), c.changed ? "Class50" : "Class47");
    }
}

TEST_F(StockChangeTest, BodyKeepsItsSpareTextInPlace)
{
    const std::string stored = BytesOf(
        [](platform::Archive& a)
        {
            // The explicit integer types fix the width of each number in the record. The text
            // "spare" is not read through a getter below, so only the byte comparison at the end
            // shows that it is kept.
            a << std::int32_t{1} << std::int32_t{0} << std::string("Freight") << std::string("spare")
              << std::string("Class47>Class50") << std::int32_t{0};
        });
    cStockChange loaded(nullptr);
    EXPECT_EQ(LoadBody(loaded, stored, &Document()), 0u);
    EXPECT_EQ(loaded.GetOnly(), 1);
    EXPECT_EQ(loaded.GetRouteList(), "Freight");
    EXPECT_EQ(loaded.GetChanges(), "Class47>Class50");
    EXPECT_EQ(loaded.GetUpDn(), 0);
    EXPECT_EQ(StoredBody(loaded, &Document()), stored);
}

TEST_F(StockChangeTest, PageEditsFilterChangesAndDirection)
{
    StockChangePage page = change_.OpenPage();
    page.filter = {1, 0, "Express"};
    page.changes = "A>B";
    page.updn = 0;
    EXPECT_FALSE(change_.ClosePage(page, true));
    EXPECT_EQ(change_.GetExcept(), 1);
    EXPECT_EQ(change_.GetRouteList(), "Express");
    EXPECT_EQ(change_.GetChanges(), "A>B");
    EXPECT_EQ(change_.GetUpDn(), 0);
    EXPECT_TRUE(Document().IsModified());

    page.changes = "C>D";
    page.remove = true;
    // The page is not accepted, so "C>D" is dropped, yet the result is still true because removal
    // was asked for.
    EXPECT_TRUE(change_.ClosePage(page, false));
    EXPECT_EQ(change_.GetChanges(), "A>B");
}

} // namespace
