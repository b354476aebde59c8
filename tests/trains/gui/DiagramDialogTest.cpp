/*
 * Opens the diagram window through a train's EditDiagram and works its controls as a person would,
 * then checks the train and the window against each other. The fixture registers the real editor
 * and gives a temporary document one train with a two-line diagram. Closing goes in two steps,
 * since the window is deleted only when events are pumped.
 */
#include "trains/gui/DiagramDialog.h"

#include "app/TrackDoc.h"
#include "tests/support/gui/GuiTesting.h"
#include "trains/DiagramEditor.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <memory>

namespace
{

// A closed top-level window stays in wxWidgets' list until its pending deletion runs, so one being
// deleted is passed over. Null when none is open.
dDiagram* OpenDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (auto* dialog = dynamic_cast<dDiagram*>(window); dialog && !dialog->IsBeingDeleted())
            return dialog;
    }
    return nullptr;
}

// The cast is unchecked: id must belong to a Control inside the dialog.
template <typename Control> Control& Find(wxWindow& dialog, int id)
{
    return *static_cast<Control*>(dialog.FindWindow(id));
}

class DiagramDialogTest : public ::testing::Test
{
protected:
    DiagramDialogTest()
    {
        InstallDiagramEditor();
        train_ = document_->AddTrain(
            std::make_unique<CTrain>(document_.get(), "Class 20$20042", 0.0f, 0.0f, 0.0f));
        train_->SetRoute("Start");
        train_->SetDiagram("yard Up\nshed Down");
    }
    // Pumping events here deletes closed windows while document_, a member, still exists.
    ~DiagramDialogTest() override
    {
        SetDiagramEditorMaker({});
        platform::PumpEvents();
    }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    CTrain* train_ = nullptr;
};

TEST_F(DiagramDialogTest, ShowsTheDiagramAndTakesEditsOnApplyAndNext)
{
    train_->EditDiagram();
    dDiagram* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(Find<wxStaticText>(*dialog, dDiagram::IdTrain).GetLabel(), "Class 20: 20042");
    EXPECT_EQ(Find<wxTextCtrl>(*dialog, dDiagram::IdText).GetValue(), "yard Up\nshed Down");
    EXPECT_EQ(Find<wxStaticText>(*dialog, dDiagram::IdCurrentLine).GetLabel(), "yard Up");
    EXPECT_EQ(Find<wxStaticText>(*dialog, dDiagram::IdRoute).GetLabel(), "Start");
    EXPECT_FALSE(Find<wxTextCtrl>(*dialog, dDiagram::IdSection).IsEnabled());

    Find<wxTextCtrl>(*dialog, dDiagram::IdText).SetValue("yard Up\nshed Down\nsiding Stop");
    // Next stores the edited text first and then moves on from the first line to the second.
    platform::PressButton(*dialog, dDiagram::IdNext);
    EXPECT_EQ(train_->GetDiagram(), "yard Up\nshed Down\nsiding Stop");
    EXPECT_EQ(Find<wxStaticText>(*dialog, dDiagram::IdCurrentLine).GetLabel(), "shed Down");

    // A route event while the window is open shows the new route.
    train_->RunTrainDiagram("shed");
    // The current line is "shed Down": the event "shed" matches its first word, and the second
    // becomes the route.
    EXPECT_EQ(Find<wxStaticText>(*dialog, dDiagram::IdRoute).GetLabel(), "Down");

    // wxWidgets sends no check box event for SetValue, so Apply has to read the box itself.
    Find<wxCheckBox>(*dialog, dDiagram::IdDocument).SetValue(true);
    Find<wxTextCtrl>(*dialog, dDiagram::IdSection).SetValue("Duty 1");
    platform::PressButton(*dialog, wxID_APPLY);
    EXPECT_EQ(train_->GetDiagram(), "DOCUMENT:Duty 1");

    platform::PressButton(*dialog, wxID_OK);
    EXPECT_EQ(train_->GetDiagramEditor(), nullptr);
    platform::PumpEvents();
    EXPECT_EQ(OpenDialog(), nullptr);
}

TEST_F(DiagramDialogTest, TheSecondEditOrTheTrainsEndClosesTheWindow)
{
    train_->EditDiagram();
    ASSERT_NE(OpenDialog(), nullptr);
    train_->EditDiagram();
    platform::PumpEvents();
    EXPECT_EQ(OpenDialog(), nullptr);

    train_->EditDiagram();
    ASSERT_NE(OpenDialog(), nullptr);
    // The document hands back ownership and reset destroys the train, so train_ must not be used
    // after this.
    document_->UnlinkTrain(train_).reset();
    platform::PumpEvents();
    EXPECT_EQ(OpenDialog(), nullptr);
}

} // namespace
