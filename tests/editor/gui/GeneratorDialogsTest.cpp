/*
 * Drives the editor's entry dialogs as a user would and checks which input they refuse and what
 * settings they hand back. Each test installs a driver, then runs the dialog modally; the driver's
 * callback fills fields and presses OK while the dialog is running, and its last press ends the
 * run. A refused press leaves the dialog open, so one callback can correct the entry and try
 * again. The shift, stretch and reflect settings are also applied to a line of text, which shows
 * that the numbers arrive with their intended meaning.
 */
#include "editor/gui/CylinderDialog.h"
#include "editor/gui/SelectionEditDialogs.h"
#include "editor/gui/SphereGenDialog.h"
#include "editor/gui/WheelDialog.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace
{

wxTextCtrl& Field(wxDialog& dialog, int id)
{
    // The cast is unchecked, so the id must belong to a text control that exists in this dialog.
    return *static_cast<wxTextCtrl*>(dialog.FindWindow(id));
}

void Tick(wxDialog& dialog, int id)
{
    // SetValue changes the box without sending a checkbox event, so this suits boxes whose state
    // is read when OK is pressed.
    static_cast<wxCheckBox*>(dialog.FindWindow(id))->SetValue(true);
}

void Choose(wxDialog& dialog, int id)
{
    // SetValue alone sends no event, so the dialog would not react to the choice. The event is
    // therefore built by hand, with 1 for a selected button, and sent through the button so that
    // it travels up to the dialog as a real click does.
    auto& button = *static_cast<wxRadioButton*>(dialog.FindWindow(id));
    button.SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetEventObject(&button);
    event.SetInt(1);
    button.GetEventHandler()->ProcessEvent(event);
}

class GeneratorDialogsTest : public ::testing::Test
{
protected:
    platform::ScriptedHost host_;
};

TEST_F(GeneratorDialogsTest, CylinderRefusesNoStepsAndCoincidentEnds)
{
    CylinderSettings initial;
    initial.comment = "c";
    initial.side = true;
    dCylinder dialog(nullptr, initial);
    std::vector<int> presses;
    std::string shownComment;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& running)
        {
            shownComment = Field(running, dCylinder::IdComment).GetValue().utf8_string();
            // The first press is refused for want of steps. With 2 steps entered the second is
            // refused because both ends still coincide, and moving one end to 2 lets the third
            // through. Hence two wxID_NONE results and two messages.
            presses.push_back(platform::PressButton(running, wxID_OK));
            Field(running, dCylinder::IdSteps).ChangeValue("2");
            presses.push_back(platform::PressButton(running, wxID_OK));
            Field(running, dCylinder::IdEndAH).ChangeValue("2");
            return platform::PressButton(running, wxID_OK);
        });
    ASSERT_EQ(platform::RunModal(dialog), wxID_OK);
    EXPECT_EQ(shownComment, "c");
    EXPECT_EQ(presses, (std::vector<int>{wxID_NONE, wxID_NONE}));
    EXPECT_EQ(host_.Messages().size(), 2u);
    EXPECT_EQ(dialog.settings.steps, 2);
    EXPECT_EQ(dialog.settings.endAH, 2.0f);
    EXPECT_TRUE(dialog.settings.side);
}

TEST_F(GeneratorDialogsTest, SphereRefusesMoreThanAThousandSteps)
{
    SphereSettings initial;
    initial.radius = 5;
    dSphereGen dialog(nullptr, initial);
    int firstPress = 0;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& running)
        {
            // 1001 is the first value past the limit, so it pins the boundary from above.
            Field(running, dSphereGen::IdSteps).ChangeValue("1001");
            firstPress = platform::PressButton(running, wxID_OK);
            Field(running, dSphereGen::IdSteps).ChangeValue("4");
            Tick(running, dSphereGen::IdGloss);
            return platform::PressButton(running, wxID_OK);
        });
    ASSERT_EQ(platform::RunModal(dialog), wxID_OK);
    EXPECT_EQ(firstPress, wxID_NONE);
    EXPECT_EQ(dialog.settings.steps, 4);
    EXPECT_EQ(dialog.settings.radius, 5);
    EXPECT_TRUE(dialog.settings.gloss);
}

TEST_F(GeneratorDialogsTest, WheelSwitchesBetweenSpokesAndDiscAndRefusesColoursThatWouldNotReadBack)
{
    WheelSettings initial;
    initial.steps = 8;
    initial.flangeColour = initial.treadColour = initial.rimColour = "black";
    initial.innerColour = initial.backColour = "grey";
    // The blank in this colour is what makes the first OK fail; the other colours are single
    // words.
    initial.hubColour = "dark grey";
    dWheel dialog(nullptr, initial);
    std::vector<bool> spokesEnabled;
    std::vector<bool> discEnabled;
    int firstPress = 0;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& running)
        {
            for (int choice : {dWheel::IdSpoked, dWheel::IdDisc})
            {
                // The first pass makes no choice and so records how the dialog opens, with the
                // spoke fields enabled and the disc depth disabled. The second pass picks the disc
                // and should find the two reversed.
                if (choice == dWheel::IdDisc)
                    Choose(running, choice);
                spokesEnabled.push_back(running.FindWindow(dWheel::IdSpokes)->IsEnabled() &&
                                        running.FindWindow(dWheel::IdSpokeThickness)->IsEnabled());
                discEnabled.push_back(running.FindWindow(dWheel::IdDiscDepth)->IsEnabled());
            }
            firstPress = platform::PressButton(running, wxID_OK);
            Field(running, dWheel::IdHubColour).ChangeValue("darkgrey");
            return platform::PressButton(running, wxID_OK);
        });
    ASSERT_EQ(platform::RunModal(dialog), wxID_OK);
    EXPECT_EQ(spokesEnabled, (std::vector<bool>{true, false}));
    EXPECT_EQ(discEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(firstPress, wxID_NONE);
    EXPECT_EQ(host_.Messages(),
              std::vector<std::string>{"Please enter each colour as one word, without blanks."});
    EXPECT_FALSE(dialog.settings.spoked);
    EXPECT_EQ(dialog.settings.hubColour, "darkgrey");
}

TEST_F(GeneratorDialogsTest, EditDialogsReadTheirFieldsAsNumbersWithNonsenseAsZero)
{
    dShift shift(nullptr);
    {
        const platform::ScopedModalDriver driver(
            [](wxDialog& running)
            {
                EXPECT_EQ(Field(running, dShift::IdW).GetValue(), "0");
                Field(running, dShift::IdW).ChangeValue("10");
                Field(running, dShift::IdL).ChangeValue("x");
                Tick(running, dShift::IdRepeat);
                Field(running, dShift::IdRepeatCount).ChangeValue("2");
                return platform::PressButton(running, wxID_OK);
            });
        ASSERT_EQ(platform::RunModal(shift), wxID_OK);
    }
    // The nonsense length "x" counts as 0, so only the first coordinate moves. Two repeats of 10
    // give copies at 20 and 10, written with the farthest first, and the unshifted original is not
    // kept.
    EXPECT_EQ(ShiftText("fill 0/0/0 0/0/0 0/0/0 0/0/0 x", shift.Settings()),
              "fill 20/0/0 20/0/0 20/0/0 20/0/0 xfill 10/0/0 10/0/0 10/0/0 10/0/0 x");

    dStretch stretch(nullptr);
    {
        const platform::ScopedModalDriver driver(
            [](wxDialog& running)
            {
                EXPECT_EQ(Field(running, dStretch::IdFactorW).GetValue(), "");
                Field(running, dStretch::IdFactorH).ChangeValue("50");
                Tick(running, dStretch::IdStretchH);
                return platform::PressButton(running, wxID_OK);
            });
        ASSERT_EQ(platform::RunModal(stretch), wxID_OK);
    }
    // The factor is a percentage and only the ticked height, the third coordinate, is scaled: 2
    // becomes 1 and 4 becomes 2. The width factor left empty does no harm because its box is not
    // ticked.
    EXPECT_EQ(StretchText("fill 2/2/2 0/0/0 0/0/0 0/0/4 x", stretch.Settings()),
              "fill 2/2/1 0/0/0 0/0/0 0/0/2 x");

    dReflect reflect(nullptr);
    {
        const platform::ScopedModalDriver driver(
            [](wxDialog& running)
            {
                Field(running, dReflect::IdCentreL).ChangeValue("1");
                Tick(running, dReflect::IdReflectL);
                Tick(running, dReflect::IdLeaveOriginal);
                return platform::PressButton(running, wxID_OK);
            });
        ASSERT_EQ(platform::RunModal(reflect), wxID_OK);
    }
    // Reflecting about length 1 turns each length l into 2 - l, so 0, 1, 3, 0 become 2, 1, -1, 2.
    // The corners are then written in the order second, first, fourth, third, giving 1, 2, 2, -1;
    // mirroring reverses the direction round the face and the new order turns it back. The
    // original stays in front because it was asked for.
    EXPECT_EQ(ReflectText("fill 0/0/0 0/1/0 0/3/0 0/0/0 x", reflect.Settings()),
              "fill 0/0/0 0/1/0 0/3/0 0/0/0 xfill 0/1/0 0/2/0 0/2/0 0/-1/0 x");
}

} // namespace
