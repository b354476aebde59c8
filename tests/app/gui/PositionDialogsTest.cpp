/*
 * Runs the dialogs that save and load a position, with driver callbacks filling in fields and
 * pressing buttons while each is modal. File pickers, folder pickers and messages go to the
 * scripted host, so an answer has to be queued before the button that asks for it is pressed. The
 * dialog objects outlive their modal loop, and most results are read from them once it has ended.
 * The last test goes through the document's own commands instead and checks that a saved state
 * comes back.
 */
#include "app/gui/PositionDialogs.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/gui/GuiTesting.h"
#include "trains/Timetable.h"

#include <gtest/gtest.h>

#include <wx/grid.h>
#include <wx/textctrl.h>

namespace
{

// The cast is unchecked and the result is dereferenced, so the id must belong to a text field of
// this very dialog.
wxTextCtrl& EditField(wxDialog& dialog, int id)
{
    return *static_cast<wxTextCtrl*>(dialog.FindWindow(id));
}

class PositionDialogsTest : public ::testing::Test
{
protected:
    PositionDialogsTest() { ProgramBuild = 500; }
    ~PositionDialogsTest() override
    {
        // Both values are global, so they are put back for the tests that follow.
        ProgramBuild = 0;
        LayoutFileVersion = CurrentLayoutFileVersion;
    }

    TemporaryFolder folder_;
    platform::ScriptedHost host_;
};

TEST_F(PositionDialogsTest, SaveDialogTakesTheBrowsedFileAndTheTitle)
{
    const std::string chosen = (folder_.Path() / "evening.trkp").string();
    host_.QueueSaveFile(chosen);
    dSavePosition dialog(nullptr);
    int enterPresses = wxID_NONE;
    const platform::ScopedModalDriver driver(
        [&enterPresses](wxDialog& running)
        {
            // Read while the dialog is up. Without a default button this records wxID_NONE, so the
            // test fails on the comparison below instead of crashing.
            enterPresses = running.GetDefaultItem() != nullptr ? running.GetDefaultItem()->GetId() : wxID_NONE;
            platform::PressButton(running, dSavePosition::IdBrowse);
            EditField(running, dSavePosition::IdTitle).SetValue("Evening rush");
            return platform::PressButton(running, wxID_OK);
        });

    EXPECT_EQ(platform::RunModal(dialog), wxID_OK);

    const std::vector<platform::RecordedPicker> pickers = host_.Pickers();
    ASSERT_EQ(pickers.size(), 1u);
    const platform::FileDialogRequest& request = pickers[0].request;
    EXPECT_EQ(request.title, "Save position as:");
    EXPECT_EQ(request.defaultExtension, "trkp");
    // Only the pattern is looked for, which leaves the filter's wording free to change.
    EXPECT_NE(request.filter.find("*.trkp"), std::string::npos);
    EXPECT_EQ(dialog.GetFileName(), chosen);
    EXPECT_EQ(dialog.GetPositionTitle(), "Evening rush");
    EXPECT_EQ(enterPresses, wxID_OK) << "Enter does not press Save";
}

TEST_F(PositionDialogsTest, SaveDialogRefusesAnEmptyFileNameAndStaysOpen)
{
    dSavePosition dialog(nullptr);
    std::vector<int> answers;
    const platform::ScopedModalDriver driver(
        [&answers](wxDialog& running)
        {
            // Two spaces, not an empty field: a name made of blanks must be refused as well.
            EditField(running, dSavePosition::IdFileName).SetValue("  ");
            answers.push_back(platform::PressButton(running, wxID_OK));
            EditField(running, dSavePosition::IdFileName).SetValue(wxString::FromUTF8("Fr\xC3\xBChschicht"));
            answers.push_back(platform::PressButton(running, wxID_OK));
            return answers.back();
        });

    EXPECT_EQ(platform::RunModal(dialog), wxID_OK);

    // A press that leaves the dialog open answers wxID_NONE, so the pair shows one refusal
    // followed by one acceptance in the same run.
    EXPECT_EQ(answers, (std::vector<int>{wxID_NONE, wxID_OK}));
    EXPECT_EQ(host_.Messages(), std::vector<std::string>{"Please enter a file name for the position."});
    // A name of the file system keeps its UTF-8.
    EXPECT_EQ(dialog.GetFileName(), "Fr\xC3\xBChschicht");
}

TEST_F(PositionDialogsTest, DoubleClickOnARowLoadsIt)
{
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    const std::string folder = (folder_.Path() / "positions").string();
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(document->SavePosition(folder + "/a.trkp", "Morning"));
    ASSERT_TRUE(document->SavePosition(folder + "/b.trkp", "Evening"));

    dLoadPosition dialog(nullptr, "Untitled", folder);
    const platform::ScopedModalDriver driver(
        [&dialog](wxDialog& running)
        {
            wxGrid& grid = dialog.GetGrid();
            // Row 1, column 0. The event is handed straight to the grid, so no pointer has to move
            // and no row needs to be selected beforehand.
            wxGridEvent click(grid.GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, &grid, 1, 0);
            grid.GetEventHandler()->ProcessEvent(click);
            // A double click that worked has already ended the modal loop, and its code is passed
            // on. Otherwise the dialog is cancelled, so that the test fails rather than waits
            // forever.
            return running.IsModal() ? wxID_CANCEL : running.GetReturnCode();
        });

    EXPECT_EQ(platform::RunModal(dialog), wxID_OK);
    EXPECT_EQ(dialog.GetChosenFile(), folder + "/b.trkp");
}

TEST_F(PositionDialogsTest, LoadDialogWantsARowWhenThereAreAny)
{
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    const std::string folder = (folder_.Path() / "positions").string();
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(document->SavePosition(folder + "/a.trkp", "Morning"));
    ASSERT_TRUE(document->SavePosition(folder + "/b.trkp", "Evening"));
    // Meant for the second dialog below; the first never browses, so the answer stays queued until
    // then.
    host_.QueueFolder((folder_.Path() / "empty").string());
    std::filesystem::create_directories(folder_.Path() / "empty");

    dLoadPosition dialog(nullptr, "untitled", folder);
    ASSERT_EQ(dialog.GetGrid().GetNumberRows(), 2);
    // Sorted by title, Evening would stand above Morning. It is in row 1, so the rows do not
    // follow the titles.
    EXPECT_EQ(dialog.GetGrid().GetCellValue(1, 0), "Evening");
    std::vector<int> answers;
    std::string messageAfterFirstLoad;
    {
        const platform::ScopedModalDriver driver(
            [&](wxDialog& running)
            {
                // No row is selected yet, so this press must be refused. The message is copied at
                // once, before the second press could add another.
                answers.push_back(platform::PressButton(running, wxID_OK));
                messageAfterFirstLoad = host_.LastMessage().text;
                dialog.GetGrid().SelectRow(1);
                answers.push_back(platform::PressButton(running, wxID_OK));
                return answers.back();
            });
        EXPECT_EQ(platform::RunModal(dialog), wxID_OK);
    }
    EXPECT_EQ(answers, (std::vector<int>{wxID_NONE, wxID_OK}));
    EXPECT_EQ(messageAfterFirstLoad, "Please select a file");
    EXPECT_EQ(dialog.GetChosenFile(), folder + "/b.trkp");

    // A folder with no positions in it: "Load" closes with none chosen.
    dLoadPosition empty(nullptr, "Untitled", folder);
    // This dialog starts on the folder with two positions, so the zero rows checked below show
    // that browsing listed the new folder afresh. With nothing to select, OK is accepted.
    const platform::ScopedModalDriver driver(
        [](wxDialog& running)
        {
            platform::PressButton(running, dLoadPosition::IdBrowseFolder);
            return platform::PressButton(running, wxID_OK);
        });
    EXPECT_EQ(platform::RunModal(empty), wxID_OK);
    EXPECT_EQ(empty.GetGrid().GetNumberRows(), 0);
    EXPECT_EQ(empty.GetChosenFile(), "");
}

TEST_F(PositionDialogsTest, PositionSavedByItsCommandIsLoadedByTheOther)
{
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    // The timetable's text serves as the mark by which the saved state is recognised later.
    document->GetTimetable()->SetText("Yard 10:00");
    const std::string path = (folder_.Path() / "start.trkp").string();
    host_.QueueFolder(folder_.Path().string());
    const platform::ScopedModalDriver driver(
        [&path](wxDialog& running)
        {
            // One driver serves both commands and tells the dialogs apart by type. Anything else
            // makes the reference cast below throw.
            if (dynamic_cast<dSavePosition*>(&running))
            {
                EditField(running, dSavePosition::IdFileName).SetValue(path);
                EditField(running, dSavePosition::IdTitle).SetValue("Start");
                return platform::PressButton(running, wxID_OK);
            }
            // The layout was never saved: its position files are looked for
            // in the folder browsed to.
            auto& load = dynamic_cast<dLoadPosition&>(running);
            platform::PressButton(running, dLoadPosition::IdBrowseFolder);
            // Row 0 is the position just saved; a row must be selected or the load would be
            // refused.
            load.GetGrid().SelectRow(0);
            return platform::PressButton(running, wxID_OK);
        });

    document->OnSavePosition();
    // Changed between the two commands, so the final check can pass only if loading really
    // restores the text.
    document->GetTimetable()->SetText("changed");
    document->OnLoadPosition();

    EXPECT_EQ(document->GetTimetable()->GetText(), "Yard 10:00");
}

} // namespace
