/*
 * Checks how values travel between a dialog's members and its controls, in both directions, with
 * SampleDialog as the subject. Filling runs from members to controls and saving runs back,
 * checking each entry as it goes. A refused entry shows a warning, which ScriptedHost records, and
 * ends the saving there. The last test runs the same refusal through the modal loop, where OK must
 * leave the dialog open until the entry is corrected.
 */
#include "platform/gui/ModalRunner.h"
#include "tests/platform/gui/SampleDialog.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

namespace platform
{
namespace
{

TEST(DataExchange, FillsEveryKindOfControl)
{
    SampleDialog dialog;
    // The member holds Windows-1252 bytes: E9 is the e with an acute accent, which the control
    // must show as the character that UTF-8 writes as C3 A9.
    dialog.name = "Caf\xE9";
    ASSERT_TRUE(dialog.TransferDataToWindow());

    EXPECT_EQ(dialog.Text(SampleDialog::IdName).GetValue(), wxString::FromUTF8("Caf\xC3\xA9"));
    EXPECT_EQ(dialog.Text(SampleDialog::IdCount).GetValue(), "7");
    // The nearest float to 0.1 is about 0.10000000149, so the text must be rounded to float
    // precision; the double below shows 15 significant digits.
    EXPECT_EQ(dialog.Text(SampleDialog::IdSpeed).GetValue(), "0.1");
    EXPECT_EQ(dialog.Text(SampleDialog::IdLength).GetValue(), "0.333333333333333");
    EXPECT_EQ(dialog.Text(SampleDialog::IdLevel).GetValue(), "200");
    EXPECT_TRUE(dialog.Check().GetValue());
    // The member radio is 1, a position counted from 0 within the group, so the second button is
    // on.
    EXPECT_TRUE(dialog.Radio(SampleDialog::IdRadioB).GetValue());
    EXPECT_EQ(dialog.List(SampleDialog::IdList).GetSelection(), 2);
    // No exact match: the first item that begins with the text, ignoring case.
    EXPECT_EQ(dialog.List(SampleDialog::IdListText).GetSelection(), 1);
    // An editable combo box without such an item takes the text itself.
    EXPECT_EQ(dialog.Combo().GetValue(), "Tunnel");
}

TEST(DataExchange, SavesEveryKindOfControl)
{
    SampleDialog dialog;
    dialog.TransferDataToWindow();
    // The euro sign takes three bytes in UTF-8 but is the single byte 80 in Windows-1252, which is
    // what the member must receive.
    dialog.Text(SampleDialog::IdName).ChangeValue(wxString::FromUTF8("\xE2\x82\xAC 5"));
    // Blanks around a number and a leading plus sign are accepted.
    dialog.Text(SampleDialog::IdCount).ChangeValue(" +42 ");
    dialog.Text(SampleDialog::IdSpeed).ChangeValue("1.5e2");
    dialog.Text(SampleDialog::IdLength).ChangeValue("-0.125");
    dialog.Text(SampleDialog::IdLevel).ChangeValue("0");
    dialog.Check().SetValue(false);
    dialog.Radio(SampleDialog::IdRadioC).SetValue(true);
    // A list with nothing selected saves as -1, the value of wxNOT_FOUND.
    dialog.List(SampleDialog::IdList).SetSelection(wxNOT_FOUND);
    dialog.List(SampleDialog::IdListText).SetSelection(3);
    dialog.Combo().ChangeValue("Viaduct");

    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(dialog.name, "\x80 5");
    EXPECT_EQ(dialog.count, 42);
    EXPECT_EQ(dialog.speed, 150.0f);
    EXPECT_EQ(dialog.length, -0.125);
    EXPECT_EQ(dialog.level, 0);
    EXPECT_FALSE(dialog.flag);
    EXPECT_EQ(dialog.radio, 2);
    EXPECT_EQ(dialog.listIndex, -1);
    EXPECT_EQ(dialog.listText, "Water tower");
    EXPECT_EQ(dialog.comboText, "Viaduct");
}

TEST(DataExchange, RefusesBadEntriesWithTheirMessage)
{
    struct Case
    {
        int id;
        const char* entry;
        const char* message;
    };
    // The integer 99999999999 does not fit an int, yet it gets the range message, not the one for
    // text that is no number. The length field has no range, so 1e999, too large for a double, is
    // refused as not a number. The level field was bound without limits and takes 0 to 255 from
    // its 8-bit type. "Eleven char" has 11 characters, one over the limit of 10.
    const Case cases[] = {
        {SampleDialog::IdCount, "seven", "Please enter an integer."},
        {SampleDialog::IdCount, "7.5", "Please enter an integer."},
        {SampleDialog::IdCount, "", "Please enter an integer."},
        {SampleDialog::IdCount, "101", "Please enter an integer between 0 and 100."},
        {SampleDialog::IdCount, "99999999999", "Please enter an integer between 0 and 100."},
        {SampleDialog::IdSpeed, "1,5", "Please enter a number."},
        {SampleDialog::IdSpeed, "inf", "Please enter a number."},
        {SampleDialog::IdSpeed, "+-3", "Please enter a number."},
        {SampleDialog::IdSpeed, "200.5", "Please enter a number between 0 and 200."},
        {SampleDialog::IdSpeed, "-0.001", "Please enter a number between 0 and 200."},
        {SampleDialog::IdLength, "1e999", "Please enter a number."},
        {SampleDialog::IdLevel, "256", "Please enter an integer between 0 and 255."},
        {SampleDialog::IdLevel, "-1", "Please enter an integer between 0 and 255."},
        {SampleDialog::IdName, "Eleven char", "Please enter no more than 10 characters."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        ScriptedHost host;
        SampleDialog dialog;
        dialog.TransferDataToWindow();
        // Typing beyond the limit is stopped by the control; pasted text is not.
        dialog.Text(c.id).SetMaxLength(0);
        dialog.Text(c.id).ChangeValue(c.entry);
        // Gives the level a valid 9 in the cases that test another field. Level is bound after
        // those fields, so if saving went on past the refused entry, the member would change from
        // 200 to 9.
        dialog.Text(SampleDialog::IdLevel).ChangeValue(c.id == SampleDialog::IdLevel ? c.entry : "9");

        EXPECT_FALSE(dialog.TransferDataFromWindow());
        EXPECT_EQ(host.LastMessage().text, c.message);
        EXPECT_EQ(host.LastMessage().icon, MessageIcon::Warning);
        // Saving stopped at the refused entry: what follows it is untouched.
        EXPECT_EQ(dialog.level, 200);
        EXPECT_EQ(dialog.count, 7);
    }
}

TEST(DataExchange, OutOfRangeFloatKeepsTheDialogOpen)
{
    ScriptedHost host;
    SampleDialog dialog;
    int firstPress = 0;
    bool stayedOpen = false;
    wxWindow* focused = nullptr;
    ScopedModalDriver driver(
        [&](wxDialog& shown)
        {
            dialog.Text(SampleDialog::IdSpeed).ChangeValue("250");
            firstPress = PressButton(shown, wxID_OK);
            stayedOpen = shown.IsModal();
            focused = wxWindow::FindFocus();
            dialog.Text(SampleDialog::IdSpeed).ChangeValue("150");
            return PressButton(shown, wxID_OK);
        });

    EXPECT_EQ(RunModal(dialog), wxID_OK);
    // PressButton gives wxID_NONE when the press did not end the dialog.
    EXPECT_EQ(firstPress, wxID_NONE);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(focused, &dialog.Text(SampleDialog::IdSpeed));
    // Comparing the whole list also proves that the second press, with 150 entered, brought no
    // further message.
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"Please enter a number between 0 and 200."});
    EXPECT_EQ(dialog.speed, 150.0f);
}

} // namespace
} // namespace platform
