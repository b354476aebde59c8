#include "app/gui/ScriptOutputWindow.h"

#include "app/ScriptOutput.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

namespace
{

TEST(ScriptOutputWindowTest, AppendShowsTheWindowAgainWithTheKeptText)
{
    InstallScriptOutputWindow();
    ClearScriptOutput();
    AppendScriptOutput("first\n");
    auto* text = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(1022));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), "first\n");
    wxWindow* window = text->GetParent();
    EXPECT_TRUE(window->IsShown());

    window->Hide();
    ClearScriptOutput();
    AppendScriptOutput("second\n");
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(text->GetValue(), "second\n");

    RemoveScriptOutputWindow();
    platform::PumpEvents();
    EXPECT_EQ(wxWindow::FindWindowById(1022), nullptr);
    ClearScriptOutput();
}

TEST(ScriptOutputWindowTest, OkKeepsTheEditedText)
{
    InstallScriptOutputWindow();
    ClearScriptOutput();
    AppendScriptOutput("first\n");
    auto* text = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(1022));
    ASSERT_NE(text, nullptr);
    wxWindow* window = text->GetParent();
    text->SetValue("edited\n");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(window->FindWindow(wxID_OK));
    window->GetEventHandler()->ProcessEvent(ok);
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(ProgramScriptOutput().Text(), "edited\n");
    AppendScriptOutput("more\n");
    EXPECT_EQ(text->GetValue(), "edited\nmore\n");

    RemoveScriptOutputWindow();
    platform::PumpEvents();
    ClearScriptOutput();
}

} // namespace
