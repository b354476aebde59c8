/*
 * A location feature takes its label from a named place nearby and hands it to trains that arrive,
 * together with their direction; built as a tag it hands on the direction only. The tests call
 * OnTrain directly on trains from the fixture and read back what the train has learnt. They also
 * read bodies in the present and in older layouts, and edit a marker through its page.
 */
#include "features/Location.h"

#include "app/LayoutGlobals.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

namespace
{

class LocationTest : public FeatureFixture
{
};

TEST_F(LocationTest, ANewMarkerTakesTheNearestPlaceName)
{
    cLocation nowhere(&Document(), 1000.0f, 1000.0f, false);
    EXPECT_EQ(nowhere.GetLabel(), "");
    EXPECT_EQ(nowhere.GetTypeName(), "Location");

    // The named cell is about 16 m from the second marker. The first was built before the name
    // existed and so stayed without a label.
    Document().GetCell(1005.0f, 1005.0f, true)->SetLabel("Northfield");
    cLocation marker(&Document(), 1020.0f, 1000.0f, false);
    EXPECT_EQ(marker.GetLabel(), "Northfield");
    EXPECT_EQ(marker.GetUpDn(), 1);
    // The document given to the constructor is reached through GetOwnerDocument; GetDocument gives
    // null for this marker.
    EXPECT_EQ(marker.GetDocument(), nullptr);
    EXPECT_EQ(marker.GetOwnerDocument(), &Document());
}

TEST_F(LocationTest, AMarkerNamesThePlaceAndTheDirection)
{
    cLocation marker(&Document(), 10.0f, 10.0f, false);
    marker.SetLabel("Northfield");
    auto train = MakeTrain("Express", 0);

    // Staying on the node marks nothing again.
    marker.OnTrain(train.get(), 0, 0, nullptr);
    EXPECT_EQ(train->GetLocation(), "");

    // The flag is set to the opposite of what is expected, so that a direction of 0 afterwards
    // must come from the marker. The train takes the direction it passes in, 0 here and 1 in the
    // next call, although the marker's own is 1 both times.
    train->SetDirectionFlag(1);
    EXPECT_EQ(marker.OnTrain(train.get(), 1, 0, nullptr), 0);
    EXPECT_EQ(train->GetLocation(), "Northfield");
    EXPECT_EQ(train->GetDirection(), 0);

    marker.OnTrain(train.get(), 1, 1, nullptr);
    EXPECT_EQ(train->GetDirection(), 1);
}

TEST_F(LocationTest, ATagGivesOnlyTheDirection)
{
    // The last argument makes this a tag. It is given a label all the same, to show that the train
    // does not receive it.
    cLocation tag(&Document(), 10.0f, 10.0f, true);
    tag.SetLabel("Northfield");
    auto train = MakeTrain("Express");
    tag.OnTrain(train.get(), 1, 1, nullptr);
    EXPECT_EQ(train->GetDirection(), 1);
    EXPECT_EQ(train->GetLocation(), "");
}

TEST_F(LocationTest, BodyRoundTripsAndOldBodiesCarryThePosition)
{
    LayoutFileVersion = CurrentLayoutFileVersion;
    cLocation stored(&Document(), 10.0f, 10.0f, false);
    stored.SetLabel("Northfield");
    stored.SetUpDn(0);
    platform::Archive store = platform::Archive::StoreToMemory();
    stored.SerializeBody(store, &Document());
    cLocation loaded(&Document(), 0.0f, 0.0f, false);
    platform::Archive load = platform::Archive::LoadFromMemory(store.Bytes());
    loaded.SerializeBody(load, &Document());
    EXPECT_EQ(loaded.GetLabel(), "Northfield");
    EXPECT_EQ(loaded.GetUpDn(), 0);
    EXPECT_EQ(load.BytesLeft(), 0u);

    struct OldCase
    {
        std::int8_t form;
        bool hasX;
    };
    // The leading number decides the layout: 3 and -1 are followed by label, x and y, but 4 by
    // label and y alone, so x keeps the 1.0 from the constructor. None of these bodies holds a
    // direction, which stays 1.
    for (const OldCase c : {OldCase{3, true}, OldCase{4, false}, OldCase{-1, true}})
    {
        SCOPED_TRACE(c.form);
        LayoutFileVersion = 44;
        platform::Archive old = platform::Archive::StoreToMemory();
        old << c.form << std::string("Old Town");
        if (c.hasX)
            old << 3.0f;
        old << 4.0f;
        cLocation read(&Document(), 1.0f, 1.0f, false);
        platform::Archive oldLoad = platform::Archive::LoadFromMemory(old.Bytes());
        read.SerializeBody(oldLoad, &Document());
        float x = 0.0f;
        float y = 0.0f;
        read.GetPosition(x, y);
        EXPECT_EQ(read.GetLabel(), "Old Town");
        EXPECT_EQ(x, c.hasX ? 3.0f : 1.0f);
        EXPECT_EQ(y, 4.0f);
        EXPECT_EQ(read.GetUpDn(), 1);
        EXPECT_EQ(oldLoad.BytesLeft(), 0u);
    }
    // The version is a global shared with the other tests, so it goes back to the current one.
    LayoutFileVersion = CurrentLayoutFileVersion;
}

TEST_F(LocationTest, PageFindsAMissingLabelAndEditsLabelAndDirection)
{
    cLocation marker(&Document(), 1000.0f, 1000.0f, false);
    EXPECT_EQ(marker.GetLabel(), "");
    Document().GetCell(1005.0f, 1005.0f, true)->SetLabel("Northfield");
    // The marker was built before the place had a name; opening the page looks again and offers
    // the name found.
    LocationPage page = marker.OpenPage();
    EXPECT_FALSE(page.tag);
    EXPECT_EQ(page.label, "Northfield");

    page.label = "North Junction";
    page.updn = 0;
    EXPECT_FALSE(marker.ClosePage(page, true));
    EXPECT_EQ(marker.GetLabel(), "North Junction");
    EXPECT_EQ(marker.GetUpDn(), 0);
    EXPECT_TRUE(Document().IsModified());

    // Cleared so that the cancelled page below can be seen to leave the document unmodified.
    Document().SetModifiedFlag(false);
    page.label = "Elsewhere";
    page.remove = true;
    // Cancelling drops the new label but still returns the page's remove flag.
    EXPECT_TRUE(marker.ClosePage(page, false));
    EXPECT_EQ(marker.GetLabel(), "North Junction");
    EXPECT_FALSE(Document().IsModified());

    cLocation tag(&Document(), 1000.0f, 1000.0f, true);
    EXPECT_TRUE(tag.OpenPage().tag);
}

} // namespace
