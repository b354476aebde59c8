#include "platform/gui/ModalRunner.h"
#include "platform/gui/WxHost.h"
#include "tests/platform/gui/SampleDialog.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

namespace platform
{
namespace
{

TEST(ModalRunner, CancelLeavesTheMembersAlone)
{
    SampleDialog dialog;
    ScopedModalDriver driver(
        [&](wxDialog& shown)
        {
            dialog.Text(SampleDialog::IdCount).ChangeValue("55");
            return PressButton(shown, wxID_CANCEL);
        });

    EXPECT_EQ(RunModal(dialog), wxID_CANCEL);
    EXPECT_EQ(dialog.count, 7);
}

TEST(ModalRunner, ButtonsRunTheirHandlersAndDisabledOnesCannotBePressed)
{
    SampleDialog dialog;
    const int change = 2001;
    new wxButton(&dialog, change, "Change");
    dialog.Bind(
        wxEVT_BUTTON, [&](wxCommandEvent&) { dialog.Text(SampleDialog::IdName).ChangeValue("Changed"); },
        change);
    int disabledPress = 0;
    ScopedModalDriver driver(
        [&](wxDialog& shown)
        {
            EXPECT_EQ(PressButton(shown, change), wxID_NONE);
            shown.FindWindow(wxID_OK)->Disable();
            disabledPress = PressButton(shown, wxID_OK);
            // Left open: the runner ends the dialog without saving.
            return wxID_NONE;
        });

    EXPECT_EQ(RunModal(dialog), wxID_CANCEL);
    EXPECT_EQ(disabledPress, wxID_NONE);
    EXPECT_EQ(dialog.Text(SampleDialog::IdName).GetValue(), "Changed");
    EXPECT_EQ(dialog.name, "Bridge");
}

TEST(ModalRunner, AnswersMessageBoxesOfTheHost)
{
    struct Case
    {
        MessageButtons buttons;
        int pressed;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {MessageButtons::YesNo, wxID_YES, MessageAnswer::Yes},
        {MessageButtons::YesNoCancel, wxID_NO, MessageAnswer::No},
        {MessageButtons::OkCancel, wxID_OK, MessageAnswer::Ok},
        // A box closed without its buttons, or with one it does not offer.
        {MessageButtons::YesNo, wxID_CANCEL, MessageAnswer::No},
        {MessageButtons::YesNoCancel, wxID_NONE, MessageAnswer::Cancel},
    };
    WxHost host;
    for (const Case& c : cases)
    {
        wxString shownText;
        ScopedModalDriver driver(
            [&](wxDialog& shown)
            {
                shownText = static_cast<wxMessageDialog&>(shown).GetMessage();
                return c.pressed;
            });
        EXPECT_EQ(host.ShowMessage("Replace \x93"
                                   "Demo\x94?",
                                   "Vireon", c.buttons, MessageIcon::Question),
                  c.answer);
        EXPECT_EQ(shownText, wxString::FromUTF8("Replace \xE2\x80\x9C"
                                                "Demo\xE2\x80\x9D?"));
    }
}

} // namespace
} // namespace platform
