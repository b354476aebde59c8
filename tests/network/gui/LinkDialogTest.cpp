/*
 * Tests the properties dialog of a cLink by running it with a scripted user. The fixture lays one
 * link between two nodes, and EditLink opens the dialog through EditProperties while a callback
 * fills in fields and presses buttons. The tests then compare the link with what was entered: OK
 * writes the values back, converted where the dialog shows another unit, while refused input and
 * Cancel leave the link as it was.
 */
#include "network/gui/LinkDialog.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <functional>

namespace
{

// The cast is unchecked and the result is dereferenced, so `id` must belong to a text control of
// this dialog.
wxTextCtrl& Field(wxDialog& dialog, int id)
{
    return *static_cast<wxTextCtrl*>(dialog.FindWindow(id));
}

class LinkDialogTest : public ::testing::Test
{
protected:
    LinkDialogTest()
    {
        start_ = new cNode(document_.get(), 1000.0f, 1000.0f);
        end_ = new cNode(document_.get(), 1000.0f, 1050.0f);
        document_->GetCell(1000.0f, 1000.0f, true)->AddNode(start_);
        document_->GetCell(1000.0f, 1050.0f, true)->AddNode(end_);
        link_ = new cLink(document_.get(), TrackLayingSettings{}, start_, end_);
        // Stored as half the width: the dialog shows this 3 as 6. The tests that expect an
        // unchanged link compare with this value.
        link_->SetCutWidth(3.0f);
    }

    // A scenery item is built from a type number, so each name is first looked up in, or added to,
    // the type table of the document.
    void AttachScenery(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            const auto type = static_cast<std::uint16_t>(document_->GetSceneryTypeTable()->FindOrAdd(name));
            link_->AttachScenery(new cSceneryItem(type));
        }
    }

    std::vector<std::string> SceneryNames()
    {
        std::vector<std::string> names;
        for (cSceneryItem* item = link_->GetFirstScenery(); item != nullptr; item = item->GetNext())
            names.push_back(item->GetTypeName(*document_));
        return names;
    }

    // Opens the dialog and lets `drive` act in place of the user; the id it returns ends the
    // dialog. The driver must be a named object, because it has to stay installed until
    // EditProperties returns. The result is true after OK and false after Cancel.
    bool EditLink(std::function<int(wxDialog&)> drive)
    {
        const platform::ScopedModalDriver driver(std::move(drive));
        return link_->EditProperties(nullptr, *document_, nullptr);
    }

    // Declared before document_, so it is built first and destroyed last, and is there for the
    // whole life of the document.
    platform::ScriptedHost host_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    cNode* start_;
    cNode* end_;
    cLink* link_;
};

TEST_F(LinkDialogTest, CuttingWidthShowsTheFullWidthAndStoresHalf)
{
    std::string shown;
    EXPECT_TRUE(EditLink(
        [&shown](wxDialog& dialog)
        {
            shown = Field(dialog, dLink::IdCuttingWidth).GetValue().utf8_string();
            Field(dialog, dLink::IdCuttingWidth).SetValue("10");
            return platform::PressButton(dialog, wxID_OK);
        }));
    EXPECT_EQ(shown, "6");
    EXPECT_FLOAT_EQ(link_->GetCutWidth(), 5.0f);
}

// The link keeps its limit in its own unit, and a metric layout converts by 1.6 both ways: 50 is
// shown as 80, and an entered 100 is stored as 100 / 1.6 = 62.5.
TEST_F(LinkDialogTest, MetricLayoutsShowAndTakeTheSpeedLimitInKilometresPerHour)
{
    link_->SetLimit(50.0f);
    document_->SetMetric(1);
    std::string shown;
    EXPECT_TRUE(EditLink(
        [&shown](wxDialog& dialog)
        {
            shown = Field(dialog, dLink::IdSpeedLimit).GetValue().utf8_string();
            Field(dialog, dLink::IdSpeedLimit).SetValue("100");
            return platform::PressButton(dialog, wxID_OK);
        }));
    EXPECT_EQ(shown, "80");
    EXPECT_FLOAT_EQ(link_->GetLimit(), 62.5f);
}

TEST_F(LinkDialogTest, NarrowCuttingIsRefusedAndTheDialogStaysOpen)
{
    // Starts at a value other than wxID_NONE, so the check below passes only if the callback ran
    // and the button press was turned down.
    int pressed = -1;
    EXPECT_FALSE(EditLink(
        [&pressed](wxDialog& dialog)
        {
            Field(dialog, dLink::IdCuttingWidth).SetValue("0.2");
            pressed = platform::PressButton(dialog, wxID_OK);
            // The refused OK leaves the dialog open, so the callback has to end it itself, and
            // EditLink returns false.
            return wxID_CANCEL;
        }));
    EXPECT_EQ(pressed, wxID_NONE);
    EXPECT_FALSE(host_.Messages().empty());
    EXPECT_FLOAT_EQ(link_->GetCutWidth(), 3.0f);
}

// Starts with automatic cutting on and expects exactly the other two flags, so an old bit that
// survived the edit would fail the test.
TEST_F(LinkDialogTest, CuttingFlagsComeFromTheThreeBoxes)
{
    link_->SetAutoCut(cLink::AutomaticCutting);
    EXPECT_TRUE(EditLink(
        [](wxDialog& dialog)
        {
            static_cast<wxCheckBox*>(dialog.FindWindow(dLink::IdAutoCutting))->SetValue(false);
            static_cast<wxCheckBox*>(dialog.FindWindow(dLink::IdRockCutting))->SetValue(true);
            static_cast<wxCheckBox*>(dialog.FindWindow(dLink::IdFormation))->SetValue(true);
            return platform::PressButton(dialog, wxID_OK);
        }));
    EXPECT_EQ(link_->GetCuttingFlags(), cLink::RockCutting | cLink::Formation);
}

TEST_F(LinkDialogTest, RemovingTwoItemsOfOneNameRemovesBoth)
{
    AttachScenery({"Fence", "Fence", "Hut"});
    EXPECT_TRUE(EditLink(
        [](wxDialog& dialog)
        {
            auto* list = static_cast<wxListBox*>(dialog.FindWindow(dLink::IdScenery));
            for (int i = 0; i < 2; ++i)
            {
                // The row is looked up again on each pass, because removing an item shifts the
                // rows after it. FindString returns the first match, so the second pass finds the
                // remaining "Fence".
                list->SetSelection(list->FindString("Fence"));
                platform::PressButton(dialog, dLink::IdRemoveItem);
            }
            EXPECT_EQ(list->GetCount(), 1u);
            return platform::PressButton(dialog, wxID_OK);
        }));
    EXPECT_EQ(SceneryNames(), std::vector<std::string>{"Hut"});
}

// The item is removed from the list and a new limit typed before Cancel, so neither change may
// reach the link before OK is pressed.
TEST_F(LinkDialogTest, CancelLeavesLinkAndSceneryAlone)
{
    AttachScenery({"Fence"});
    link_->SetLimit(50.0f);
    EXPECT_FALSE(EditLink(
        [](wxDialog& dialog)
        {
            auto* list = static_cast<wxListBox*>(dialog.FindWindow(dLink::IdScenery));
            list->SetSelection(0);
            platform::PressButton(dialog, dLink::IdRemoveItem);
            Field(dialog, dLink::IdSpeedLimit).SetValue("20");
            return platform::PressButton(dialog, wxID_CANCEL);
        }));
    EXPECT_EQ(SceneryNames(), std::vector<std::string>{"Fence"});
    EXPECT_FLOAT_EQ(link_->GetLimit(), 50.0f);
    EXPECT_FLOAT_EQ(link_->GetCutWidth(), 3.0f);
}

} // namespace
