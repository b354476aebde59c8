/*
 * Tests the sheet of a node that carries features: the order of its pages, and what reaches the
 * features and the node after OK, Cancel, Remove or a value out of range. The tests change
 * controls from inside the modal sheet and afterwards look at the objects themselves. For
 * everything but the removed feature, Remove works like Cancel, so changes on the other pages are
 * dropped.
 */
#include "features/Alert.h"
#include "features/Reverse.h"
#include "features/Stop.h"
#include "features/gui/FeaturePage.h"
#include "network/gui/NodePropertySheet.h"
#include "platform/core/Strings.h"
#include "tests/features/gui/FeaturePageFixture.h"

#include <ostream>

namespace
{

using FeatureSheetTest = FeaturePageTest;

TEST_F(FeatureSheetTest, FeaturesComeFirstInChainOrderThenTheNodePage)
{
    // Placed in the opposite order to the expected pages: a new feature goes to the head of the
    // chain, so Stop, added last, comes first.
    Place(new cReverse(document_.get(), 1000.0f, 1100.0f));
    Place(new cStop(document_.get(), 1000.0f, 1100.0f));
    std::vector<std::string> titles;
    EditNode(
        [&titles](platform::PropertySheet& sheet)
        {
            titles = Titles(sheet);
            return wxID_CANCEL;
        });
    EXPECT_EQ(titles, (std::vector<std::string>{"Stop", "Reverse", "Node"}));
}

TEST_F(FeatureSheetTest, RemoveEndsTheSheetAppliesNothingAndDeletesOnlyItsFeature)
{
    auto* reverse = Place(new cReverse(document_.get(), 1000.0f, 1100.0f));
    // Once the sheet has run, this points to a removed feature, so the checks below do not go
    // through it.
    auto* stop = Place(new cStop(document_.get(), 1000.0f, 1100.0f));
    const int dwell = reverse->GetDwell();
    int ended = wxID_NONE;
    EXPECT_FALSE(EditNode(
        [&ended](platform::PropertySheet& sheet)
        {
            // Both changes have to be lost: Reverse keeps the dwell read above and the node its
            // wire height of 4.5.
            SetText(PageTitled(sheet, "Reverse"), dFeaturePageBase::IdSeconds, "77");
            SetText(PageTitled(sheet, "Node"), dNode::IdWireHeight, "9");
            ended = Remove(sheet, PageTitled(sheet, "Stop"));
            return wxID_CANCEL;
        }));
    EXPECT_EQ(ended, wxID_CANCEL);
    EXPECT_EQ(node_->GetFirstFeature(), reverse);
    EXPECT_EQ(reverse->GetNext(), nullptr);
    EXPECT_EQ(reverse->GetDwell(), dwell);
    EXPECT_FLOAT_EQ(node_->GetWireHeight(), 4.5f);
    (void)stop;
}

TEST_F(FeatureSheetTest, CancelLeavesTheFeaturesAndTheNodeAsTheyWere)
{
    auto* stop = Place(new cStop(document_.get(), 1000.0f, 1100.0f));
    stop->SetLabel("Here");
    EXPECT_FALSE(EditNode(
        [](platform::PropertySheet& sheet)
        {
            SetText(PageTitled(sheet, "Stop"), dFeaturePageBase::IdLabel, "There");
            SetText(PageTitled(sheet, "Node"), dNode::IdElevation, "12");
            // Page 1 is the node's, so the Stop page is left with a changed label before Cancel;
            // switching pages must not store it.
            sheet.SetActivePage(1);
            return platform::PressButton(sheet, wxID_CANCEL);
        }));
    EXPECT_EQ(stop->GetLabel(), "Here");
    EXPECT_FLOAT_EQ(node_->GetZ(), 0.0f);
    EXPECT_EQ(CountFeatures(), 1);
}

TEST_F(FeatureSheetTest, GenericPageShowsTheTypeNameAndOffersOnlyRemove)
{
    Place(new cAlert(document_.get()));
    std::string shown;
    int ended = wxID_NONE;
    EditNode(
        [&](platform::PropertySheet& sheet)
        {
            platform::PropertyPage& page = PageTitled(sheet, "Feature");
            shown = Text(page, dFeaturePage::IdTypeName);
            // This page lacks the button that Remove presses by default, so the id of its own
            // button is passed below.
            EXPECT_EQ(page.FindWindow(1045), nullptr);
            ended = Remove(sheet, page, dFeaturePage::IdRemoveFeature);
            return wxID_CANCEL;
        });
    // Type tests store the name lowered, as it is shown from then on.
    EXPECT_EQ(platform::ToLower(shown), "alert");
    EXPECT_EQ(ended, wxID_CANCEL);
    EXPECT_EQ(CountFeatures(), 0);
}

// The waiting time's range differs between the two kinds; outside it the
// sheet stays open with the range message.
struct DwellCase
{
    const char* title;
    const char* text;
    // True if OK is to close the sheet and store the number; otherwise a message is expected and
    // the sheet stays open.
    bool accepted;
};

// Names the case in the test list (the default prints the pointers' bytes,
// which change from build to build).
void PrintTo(const DwellCase& c, std::ostream* out)
{
    *out << c.title << ' ' << c.text;
}

class DwellRangeTest : public FeaturePageTest, public ::testing::WithParamInterface<DwellCase>
{
};

TEST_P(DwellRangeTest, SecondsOutsideTheRangeKeepThePageOpen)
{
    // Both kinds are on the node in each case. The chain is then Stop followed by Reverse, which
    // the casts below rely on.
    Place(new cReverse(document_.get(), 1000.0f, 1100.0f));
    Place(new cStop(document_.get(), 1000.0f, 1100.0f));
    const DwellCase& c = GetParam();
    int pressed = wxID_NONE;
    EditNode(
        [&](platform::PropertySheet& sheet)
        {
            SetText(PageTitled(sheet, c.title), dFeaturePageBase::IdSeconds, c.text);
            // A refused OK leaves the sheet open, so the function ends it with Cancel afterwards;
            // pressed keeps what OK itself led to.
            pressed = platform::PressButton(sheet, wxID_OK);
            return wxID_CANCEL;
        });
    EXPECT_EQ(pressed == wxID_OK, c.accepted);
    EXPECT_EQ(host_.Messages().empty(), c.accepted);
    if (c.accepted)
    {
        auto* stop = static_cast<cStop*>(node_->GetFirstFeature());
        auto* reverse = static_cast<cReverse*>(stop->GetNext());
        const int stored = std::string(c.title) == "Stop" ? stop->GetDwell() : reverse->GetDwell();
        EXPECT_EQ(stored, std::stoi(c.text));
    }
}

// The values lie on both sides of the limits: Stop takes -999 and 99999 but not -1000 or 100000,
// and Reverse takes 9999 but not 10000 or -1000.
INSTANTIATE_TEST_SUITE_P(Kinds, DwellRangeTest,
                         ::testing::Values(DwellCase{"Stop", "-999", true}, DwellCase{"Stop", "99999", true},
                                           DwellCase{"Stop", "100000", false}, DwellCase{"Stop", "-1000", false},
                                           DwellCase{"Reverse", "9999", true}, DwellCase{"Reverse", "10000", false},
                                           DwellCase{"Reverse", "-1000", false}));

TEST_F(FeatureSheetTest, StopPageTakesEveryValueOnOk)
{
    auto* stop = Place(new cStop(document_.get(), 1000.0f, 1100.0f));
    EXPECT_TRUE(EditNode(
        [](platform::PropertySheet& sheet)
        {
            platform::PropertyPage& page = PageTitled(sheet, "Stop");
            Control<wxRadioButton>(page, dFeaturePageBase::IdExcept).SetValue(true);
            SetText(page, dFeaturePageBase::IdRouteList, "goods");
            // The position is chosen by its text and stored as a number, 2 for Rear.
            Control<wxChoice>(page, 1032).SetStringSelection("Rear");
            SetCheck(page, dFeaturePageBase::IdDoorRight, true);
            SetCheck(page, dFeaturePageBase::IdEngineOff, true);
            Click(page, 1182);
            return platform::PressButton(sheet, wxID_OK);
        }));
    EXPECT_EQ(stop->GetExcept(), 1);
    // The filter's radio buttons exclude each other, so choosing Except leaves Only at 0.
    EXPECT_EQ(stop->GetOnly(), 0);
    EXPECT_EQ(stop->GetRouteList(), "goods");
    EXPECT_EQ(stop->GetStopPosition(), 2);
    EXPECT_EQ(stop->GetDoorRight(), 1);
    EXPECT_EQ(stop->GetEngineOff(), 1);
    EXPECT_EQ(stop->GetUpDn(), 0);
    EXPECT_TRUE(document_->IsModified());
}

} // namespace
