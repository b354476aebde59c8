/*
 * Checks a feature that turns trains of one up/down value round and gives its label to passing
 * trains as their location. The fixture labels the cell at (1005, 1005), and both tests lean on
 * that: a feature built with a document and position picks the label up at once, one read from an
 * older record when its page opens. The second test changes the global LayoutFileVersion and sets
 * it back for whatever runs next.
 */
#include "features/Reflect.h"

#include "app/LayoutGlobals.h"
#include "tests/features/BodyBytes.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

namespace
{

class ReflectTest : public FeatureFixture
{
protected:
    ReflectTest() { Document().GetCell(1005.0f, 1005.0f, true)->SetLabel("Sidings"); }
};

TEST_F(ReflectTest, SendsBackEveryTrainOfItsDirectionAndLabelsAll)
{
    cReflect reflect(&Document(), 1000.0f, 1000.0f);
    EXPECT_EQ(reflect.GetLabel(), "Sidings");
    struct Case
    {
        int arriving;
        int upDown;
        bool turned;
    };
    // Also a train that only stays on the node turns.
    for (const Case c : {Case{1, 1, true}, Case{0, 1, true}, Case{1, 0, false}})
    {
        SCOPED_TRACE(testing::Message() << "arriving " << c.arriving << " updown " << c.upDown);
        auto train = MakeTrain("Shuttle", c.upDown);
        train->SetDirectionFlag(1);
        EXPECT_EQ(reflect.OnTrain(train.get(), c.arriving, c.upDown, nullptr), 0);
        EXPECT_EQ(train->GetLocation(), "Sidings");
        // 1 - c.upDown swaps 0 and 1, so the two cases with value 1 must end at 0 and the last
        // case keeps its 0.
        EXPECT_EQ(train->GetUpDown(), c.turned ? 1 - c.upDown : c.upDown);
        EXPECT_EQ(train->GetDirection(), c.turned ? 0 : 1);
    }
}

TEST_F(ReflectTest, OlderLayoutsHaveNoLabelAndThePageFindsOne)
{
    const std::string stored =
        BytesOf([](platform::Archive& a) { a << std::int32_t{0} << std::string("Yard"); });
    LayoutFileVersion = CurrentLayoutFileVersion;
    cReflect loaded(&Document(), ReadingRecord{});
    EXPECT_EQ(LoadBody(loaded, stored, &Document()), 0u);
    EXPECT_EQ(loaded.GetLabel(), "Yard");
    EXPECT_EQ(loaded.GetUpDn(), 0);
    EXPECT_EQ(StoredBody(loaded, &Document()), stored);

    LayoutFileVersion = 93;
    cReflect old(&Document(), ReadingRecord{});
    // Version 93 stops after the number, so the label stays unread: a length byte and the four
    // letters of "Yard" make 5.
    EXPECT_EQ(LoadBody(old, stored, &Document()), 5u);
    EXPECT_EQ(old.GetLabel(), "");
    LayoutFileVersion = CurrentLayoutFileVersion;

    // The record holds no position, so one near the labelled cell is set before the page looks for
    // a name.
    old.SetPosition(1010.0f, 1000.0f);
    ReflectPage page = old.OpenPage();
    EXPECT_EQ(page.label, "Sidings");
    EXPECT_EQ(page.updn, 0);
    page.label = "Loop";
    page.updn = 1;
    page.remove = true;
    // The page's removal choice comes back as the result, yet label and up/down value are still
    // taken over.
    EXPECT_TRUE(old.ClosePage(page, true));
    EXPECT_EQ(old.GetLabel(), "Loop");
    EXPECT_EQ(old.GetUpDn(), 1);
    EXPECT_TRUE(Document().IsModified());
}

} // namespace
