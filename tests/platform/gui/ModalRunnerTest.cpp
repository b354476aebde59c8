#include "platform/gui/ModalRunner.h"
#include "platform/gui/WxHost.h"
#include "tests/platform/gui/SampleDialog.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"
#include "tests/support/gui/WindowOnDisplay.h"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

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

// A window manager may drop a dialog it maps in the corner of the screen,
// over the program's menus, whatever place the dialog asked for (as openbox
// does with the first one after another window closed): the dialog goes back
// over the middle of the window it belongs to.
TEST(ModalRunner, ADialogTakesItsPlaceOverItsParentBackFromTheWindowManager)
{
    auto* parent = new wxFrame(nullptr, wxID_ANY, "Program", wxPoint(100, 100), wxSize(800, 600));
    parent->Show();
    ASSERT_TRUE(WaitFor([parent] { return parent->GetScreenRect().width >= 800; }));
    const wxPoint middle = parent->GetScreenRect().GetPosition() + parent->GetSize() / 2;
    bool overMiddle = false;
    wxRect where;
    {
        wxDialog dialog(parent, wxID_ANY, "Height");
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxTextCtrl(&dialog, wxID_ANY), 0, wxEXPAND | wxALL, 8);
        dialog.SetSizerAndFit(column);
        // What the manager does as the dialog shows, as the dialog hears of it.
        dialog.Bind(wxEVT_SHOW,
                    [&dialog](wxShowEvent& event)
                    {
                        event.Skip();
                        if (!event.IsShown())
                            return;
                        dialog.Move(0, 0);
                        wxMoveEvent moved(dialog.GetPosition(), dialog.GetId());
                        moved.SetEventObject(&dialog);
                        dialog.ProcessWindowEvent(moved);
                    });
        const ScopedModalDriver driver(
            [&](wxDialog& shown)
            {
                overMiddle = WaitFor([&] { return (where = shown.GetScreenRect()).Contains(middle); });
                return wxID_CANCEL;
            });
        RunModal(dialog);
    }
    EXPECT_TRUE(overMiddle) << "at " << where.x << ", " << where.y;
    parent->Destroy();
    PumpEvents();
}

// The toolkit sizes its file chooser from the font, or from the size it had
// when last shown, on whatever display that was: taller than a small
// laptop's screen. Where no window manager holds it to the screen, it opens
// within the display all the same.
TEST(ModalRunner, TheToolkitsFileChooserOpensWithinTheDisplay)
{
    if (!OnPrivateDisplay())
        return RunOnPrivateDisplay(PrivateDisplay::Bare);
    auto* parent = new wxFrame(nullptr, wxID_ANY, "Program", wxPoint(100, 40), wxSize(1024, 720));
    parent->Show();
    ASSERT_TRUE(WaitFor([parent] { return parent->IsShownOnScreen(); }));
    const std::optional<wxRect> chooser = ToolkitDialogShownBy(
        "Save As",
        [parent]
        {
            wxFileDialog dialog(parent, "Save As", "", "Layout.trk3", "Layouts (*.trk3)|*.trk3",
                                wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
            RunModal(dialog);
        });
    ASSERT_TRUE(chooser.has_value());
    const wxRect display = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(display.Contains(*chooser))
        << "at (" << chooser->x << ", " << chooser->y << ") " << chooser->width << " x " << chooser->height;
    parent->Destroy();
    PumpEvents();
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
