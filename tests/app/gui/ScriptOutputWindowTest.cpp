/*
 * Drives the script output window through the program-wide script output: appended text must
 * appear in a text control, found by its id 1022, inside a window that comes back when it was
 * hidden. The fixture supplies a main frame, and each test installs the window on that frame,
 * clears the shared output and then appends. Edits confirmed with OK flow back into the shared
 * output, so later lines follow the edited text. The remaining tests cover the window's end with
 * the main frame, its position and the keyboard focus.
 */
#include "app/gui/ScriptOutputWindow.h"

#include "app/ScriptOutput.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

namespace
{

// Looks the control up afresh at each call and gives null once it is gone, so it can serve as a
// wait condition where a stored pointer would dangle.
wxTextCtrl* OutputText()
{
    return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(1022));
}

class ScriptOutputWindowTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The output window goes first, while the main frame it was installed on still exists.
        RemoveScriptOutputWindow();
        if (main_ != nullptr)
            main_->Destroy();
        // Destroy on a frame defers the deletion, so events have to run before the next test looks
        // for id 1022.
        platform::PumpEvents();
        ClearScriptOutput();
    }

    wxFrame* main_ = new wxFrame(nullptr, wxID_ANY, "Main");
};

TEST_F(ScriptOutputWindowTest, AppendShowsTheWindowAgainWithTheKeptText)
{
    InstallScriptOutputWindow(*main_);
    ClearScriptOutput();
    AppendScriptOutput("first\n");
    auto* text = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(1022));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), "first\n");
    wxWindow* window = text->GetParent();
    EXPECT_TRUE(window->IsShown());

    // Hiding stands for the person closing the window; the next append has to bring back the same
    // control, which is why the old pointers are still used below.
    window->Hide();
    ClearScriptOutput();
    AppendScriptOutput("second\n");
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(text->GetValue(), "second\n");

    RemoveScriptOutputWindow();
    platform::PumpEvents();
    EXPECT_EQ(wxWindow::FindWindowById(1022), nullptr);
}

TEST_F(ScriptOutputWindowTest, OkKeepsTheEditedText)
{
    InstallScriptOutputWindow(*main_);
    ClearScriptOutput();
    AppendScriptOutput("first\n");
    auto* text = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(1022));
    ASSERT_NE(text, nullptr);
    wxWindow* window = text->GetParent();
    text->SetValue("edited\n");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    // The event is made by hand, so it must carry the OK button as its source for handlers that
    // ask for it.
    ok.SetEventObject(window->FindWindow(wxID_OK));
    window->GetEventHandler()->ProcessEvent(ok);
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(ProgramScriptOutput().Text(), "edited\n");
    AppendScriptOutput("more\n");
    EXPECT_EQ(text->GetValue(), "edited\nmore\n");
}

// The window has no parent: were it left behind, the program would keep
// running after its main window closed.
TEST_F(ScriptOutputWindowTest, TheWindowGoesWithTheMainWindow)
{
    InstallScriptOutputWindow(*main_);
    ClearScriptOutput();
    AppendScriptOutput("line\n");
    ASSERT_NE(OutputText(), nullptr);
    EXPECT_EQ(wxGetTopLevelParent(OutputText())->GetParent(), nullptr);

    main_->Destroy();
    // TearDown would otherwise destroy the frame a second time.
    main_ = nullptr;
    EXPECT_TRUE(platform::WaitFor([] { return OutputText() == nullptr; }));
}

// A new line shows in the window where it stands: the window is not moved,
// raised or fitted again at every line.
TEST_F(ScriptOutputWindowTest, NewLinesLeaveTheWindowWhereThePersonPutIt)
{
    InstallScriptOutputWindow(*main_);
    ClearScriptOutput();
    AppendScriptOutput("first\n");
    ASSERT_NE(OutputText(), nullptr);
    wxWindow* window = wxGetTopLevelParent(OutputText());
    ASSERT_TRUE(platform::WaitFor([window] { return window->IsShownOnScreen(); }));
    // Half off the display, where fitting it would move it back.
    const wxPoint put(wxGetDisplaySize().x - window->GetSize().x / 2, 10);
    // With a display 1920 wide and a window 600 wide, x is 1920 - 300 = 1620, so the right half
    // lies past the edge.
    window->Move(put);
    if (!platform::WaitFor([window, put] { return window->GetPosition() == put; }))
        GTEST_SKIP() << "the window manager keeps windows wholly on the display";

    AppendScriptOutput("second\n");
    platform::PumpEvents();
    EXPECT_EQ(window->GetPosition(), put);
    EXPECT_EQ(OutputText()->GetValue(), "first\nsecond\n");
}

// New lines arrive while the person types elsewhere: they must not take the
// keyboard from the window being typed in.
TEST_F(ScriptOutputWindowTest, NewLinesLeaveTheKeyboardWhereItIs)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::Bare);
    auto* typing = new wxTextCtrl(main_, wxID_ANY);
    main_->Show();
    main_->Raise();
    typing->SetFocus();
    // Without the focus settled here first, the final check could not tell whether an append had
    // moved it.
    ASSERT_TRUE(platform::WaitFor([typing] { return wxWindow::FindFocus() == typing; }));

    InstallScriptOutputWindow(*main_);
    ClearScriptOutput();
    for (const char* line : {"first\n", "second\n", "third\n"})
    {
        AppendScriptOutput(line);
        platform::PumpEvents();
    }
    platform::PumpEvents();
    EXPECT_EQ(wxWindow::FindFocus(), typing);
    EXPECT_EQ(OutputText()->GetValue(), "first\nsecond\nthird\n");
}

} // namespace
