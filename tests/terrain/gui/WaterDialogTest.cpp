/*
 * Checks how a water item and its dialog exchange length, width and elevation. The fixture
 * installs the dialog as the program's water editor, the item asks that editor when its height is
 * updated or its water edited, and a modal driver plays the user. OK writes the fields back to the
 * item, while Cancel leaves it as it was.
 */
#include "terrain/gui/WaterDialog.h"

#include "platform/gui/ModalRunner.h"
#include "terrain/SceneryItem.h"
#include "terrain/WaterEditor.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

namespace
{

class WaterDialogTest : public ::testing::Test
{
protected:
    // The editor has to be installed before an item asks for it. The flag marks the item as water,
    // and the three sizes differ, so a mix-up of fields would show.
    WaterDialogTest()
    {
        InstallWaterDialog();
        item_.SetFlags(cSceneryItem::WaterFlag);
        item_.SetWater(250.0f, 120.0f, 5.0f);
    }
    // The editor is shared by the whole program, so it is cleared for the tests that follow.
    ~WaterDialogTest() override { SetWaterEditor({}); }

    static wxString Field(wxDialog& dialog, int id)
    {
        return static_cast<wxTextCtrl*>(dialog.FindWindow(id))->GetValue();
    }
    static void SetField(wxDialog& dialog, int id, const char* text)
    {
        static_cast<wxTextCtrl*>(dialog.FindWindow(id))->SetValue(text);
    }
    cSceneryItem item_;
};

TEST_F(WaterDialogTest, AskingAWaterItemsHeightShowsItsSizeAndOkTakesTheNewOne)
{
    wxString title, shownLength, shownWidth, shownElevation;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            title = dialog.GetTitle();
            shownLength = Field(dialog, dFeatureWater::IdLength);
            shownWidth = Field(dialog, dFeatureWater::IdWidth);
            shownElevation = Field(dialog, dFeatureWater::IdElevation);
            SetField(dialog, dFeatureWater::IdLength, "300");
            SetField(dialog, dFeatureWater::IdWidth, "80.5");
            SetField(dialog, dFeatureWater::IdElevation, "-2");
            return platform::PressButton(dialog, wxID_OK);
        });
    // Returns after the dialog has closed, so the item can be checked straight away.
    item_.UpdateHeight();

    EXPECT_EQ(title, "Water");
    // The text is read back as a number, which leaves the dialog free to choose its decimals.
    EXPECT_EQ(std::stof(shownLength.ToStdString()), 250.0f);
    EXPECT_EQ(std::stof(shownWidth.ToStdString()), 120.0f);
    EXPECT_EQ(std::stof(shownElevation.ToStdString()), 5.0f);
    // The numbers typed in, 300, 80.5 and -2, are exact in a float, so they can be compared
    // without a tolerance.
    EXPECT_EQ(item_.GetP1(), 300.0f);
    EXPECT_EQ(item_.GetP2(), 80.5f);
    EXPECT_EQ(item_.GetZ(), -2.0f);
}

TEST_F(WaterDialogTest, ClosingTheDialogKeepsTheWater)
{
    const platform::ScopedModalDriver driver(
        [](wxDialog& dialog)
        {
            // A changed length makes sure that Cancel has something to throw away.
            SetField(dialog, dFeatureWater::IdLength, "999");
            return wxID_CANCEL;
        });
    EXPECT_FALSE(item_.EditWater());
    EXPECT_EQ(item_.GetP1(), 250.0f);
    EXPECT_EQ(item_.GetP2(), 120.0f);
    EXPECT_EQ(item_.GetZ(), 5.0f);
}

} // namespace
