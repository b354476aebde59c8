/*
 * Runs the generator and selection-edit commands on a text control and compares the whole text
 * afterwards. A test sets the text with a caret or selection, installs a modal driver that answers
 * the dialog in the user's place, then runs the command. The driver must exist before a command
 * that opens a dialog, and it works until it leaves its scope. Messages to the user are collected
 * by the scripted host.
 */
#include "editor/CylinderGenerator.h"
#include "editor/SphereGenerator.h"
#include "editor/gui/CylinderDialog.h"
#include "editor/gui/GeneratorCommands.h"
#include "editor/gui/ModelsmithyView.h"
#include "editor/gui/SelectionEditCommands.h"
#include "editor/gui/SelectionEditDialogs.h"
#include "platform/core/Strings.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include <string>

namespace
{

// The cast is unchecked: the id must be that of a text field in this dialog.
wxTextCtrl& TextField(wxDialog& dialog, int id)
{
    return *static_cast<wxTextCtrl*>(dialog.FindWindow(id));
}

// The text control is a child of the frame and goes with it, so only the frame is destroyed. The
// frame is declared before the control because it is passed as its parent.
class TextCommandsTest : public ::testing::Test
{
protected:
    TextCommandsTest() : frame_(new wxFrame(nullptr, wxID_ANY, "Model")), text_(new CModelsmithyView(frame_))
    {
    }
    ~TextCommandsTest() override { frame_->Destroy(); }

    std::string Text() const { return text_->GetText().utf8_string(); }

    platform::ScriptedHost host_;
    wxFrame* frame_;
    CModelsmithyView* text_;
};

TEST_F(TextCommandsTest, RegeneratingABlockReplacesItAndKeepsTheBlockAfterIt)
{
    CylinderSettings cylinder;
    cylinder.comment = "c";
    cylinder.endAH = 2.0f;
    cylinder.endARadius = 1.0f;
    cylinder.steps = 2;
    cylinder.side = true;
    SphereSettings sphere;
    sphere.steps = 2;
    // A second block right behind the cylinder, which would show a replacement reaching too far.
    const std::string after = GenerateSphereBlock(sphere) + "[end]\n";
    text_->SetText("name x\n" + GenerateCylinderBlock(cylinder) + after);
    // The caret on one of the cylinder's vertex lines.
    text_->GotoLine(9);
    // The block around the caret decides which of these generators is enabled.
    EXPECT_TRUE(GeneratorCommandEnabled(*text_, Generator::Cylinder));
    EXPECT_FALSE(GeneratorCommandEnabled(*text_, Generator::Sphere));
    EXPECT_FALSE(GeneratorCommandEnabled(*text_, Generator::Wheel));

    std::string shownSteps;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& running)
        {
            shownSteps = TextField(running, dCylinder::IdSteps).GetValue().utf8_string();
            TextField(running, dCylinder::IdSteps).ChangeValue("3");
            return platform::PressButton(running, wxID_OK);
        });
    ASSERT_TRUE(RunGenerator(*text_, Generator::Cylinder));
    // The dialog opened with the steps read back from the text.
    EXPECT_EQ(shownSteps, "2");
    // Only the steps differ, so equal text means the other settings survived being read and
    // written again.
    cylinder.steps = 3;
    EXPECT_EQ(Text(), "name x\n" + GenerateCylinderBlock(cylinder) + after);
    EXPECT_FALSE(text_->CanUndo());
}

TEST_F(TextCommandsTest, CancelledGeneratorLeavesTheTextAlone)
{
    text_->SetText("name x\n");
    const platform::ScopedModalDriver driver([](wxDialog&) { return wxID_CANCEL; });
    EXPECT_FALSE(RunGenerator(*text_, Generator::Wheel));
    EXPECT_EQ(Text(), "name x\n");
}

TEST_F(TextCommandsTest, EditsReplaceTheSelectionInTheControlsLineBreaks)
{
    for (int mode : {wxSTC_EOL_LF, wxSTC_EOL_CRLF})
    {
        const std::string eol = mode == wxSTC_EOL_CRLF ? "\r\n" : "\n";
        // The mode sets the line ends of new text and leaves existing ones alone, so the text is
        // built with the same ones.
        text_->SetEOLMode(mode);
        text_->SetText("a" + eol + "FILL 0/0/0 1/0/0 1/0/1 0/0/1 red" + eol + "b");
        const int start = text_->PositionFromLine(1);
        text_->SetSelection(start, text_->PositionFromLine(2));

        ASSERT_TRUE(RunSelectionEdit(*text_, SelectionEdit::RotatePanelLeft));
        // The last corner, 0/0/1, moves to the front and the others shift back by one; the keyword
        // comes out in lower case.
        const std::string rotated = "fill 0/0/1 0/0/0 1/0/0 1/0/1 red" + eol;
        EXPECT_EQ(Text(), "a" + eol + rotated + "b");
        // The result stays selected, so the next edit works on it directly.
        EXPECT_EQ(text_->GetSelectedText().utf8_string(), rotated);

        const platform::ScopedModalDriver driver(
            [](wxDialog& running)
            {
                TextField(running, dShift::IdW).ChangeValue("10");
                return platform::PressButton(running, wxID_OK);
            });
        ASSERT_TRUE(RunSelectionEdit(*text_, SelectionEdit::Shift));
        // The 10 is added to the first number of each corner: 0 becomes 10 and 1 becomes 11.
        EXPECT_EQ(Text(), "a" + eol + "fill 10/0/1 10/0/0 11/0/0 11/0/1 red" + eol + "b");
        EXPECT_FALSE(text_->CanUndo());
    }
}

// A repeat count beyond what the text can hold is refused with a message,
// and the text stays as it was.
TEST_F(TextCommandsTest, AShiftRepeatedBeyondTheLongestTextIsRefused)
{
    text_->SetText("fill 0/0/0 1/0/0 1/0/1 0/0/1 red\nb");
    text_->SetSelection(0, text_->PositionFromLine(1));
    const platform::ScopedModalDriver driver(
        [](wxDialog& running)
        {
            wxWindow* repeat = running.FindWindow(dShift::IdRepeat);
            dynamic_cast<wxCheckBox&>(*repeat).SetValue(true);
            // Fits a 32-bit int, so the number itself can be read; it is the result, 33 characters
            // a line and some 66 billion in all, that is too long.
            TextField(running, dShift::IdRepeatCount).ChangeValue("2000000000");
            return platform::PressButton(running, wxID_OK);
        });
    EXPECT_FALSE(RunSelectionEdit(*text_, SelectionEdit::Shift));
    EXPECT_EQ(Text(), "fill 0/0/0 1/0/0 1/0/1 0/0/1 red\nb");
    ASSERT_EQ(host_.Messages().size(), 1u);
    EXPECT_NE(host_.Messages()[0].find("Repeated 2000000000 times"), std::string::npos)
        << host_.Messages()[0];
}

} // namespace
