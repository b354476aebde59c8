/*
 * Exercises the main frame's library commands against a small library on disk: new model, check,
 * rebuild and delete. The fixture writes one stock file, loads the index from it and builds the
 * trees, and the tests then compare the tree, the index, the open tabs and the files after each
 * command. Dialogs are answered by a driver and message boxes by the scripted host, both set up
 * before the command that needs them.
 */
#include "editor/gui/MainFrame.h"
#include "editor/gui/ModelsmithyView.h"
#include "editor/gui/NewModelDialog.h"
#include "editor/gui/ReportView.h"
#include "editor/gui/TreeWnd.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <string>

namespace
{

using platform::MessageAnswer;

class LibraryCommandsTest : public LibraryFixture
{
protected:
    LibraryCommandsTest()
    {
        // The order matters: the index reads the file just written, and the trees are built once
        // the index is loaded. The file holds two models of the same name, so deleting it has to
        // remove both.
        folder_.Write("Stock/Coaches/coach.stk", "name Coach\n[end]\nname Coach\n[end]\n");
        StockIndex.Load();
        frame_ = new CMainFrame;
        frame_->BuildWorkspaceTrees();
    }
    ~LibraryCommandsTest() override
    {
        frame_->Destroy();
        platform::PumpEvents();
    }

    // Looks the leaf up afresh on each call, since commands may replace the tree and leave earlier
    // item pointers stale.
    TreeItem* Item(const std::string& text) const { return frame_->GetTree(StockCategory)->FindLeaf(text); }

    bool RebuildEnabled() const
    {
        // Asks the frame the question the toolkit asks before drawing a menu item, so the answer
        // comes from the frame's own update handler.
        wxUpdateUIEvent event(ID_REBUILD_INDEXES);
        event.SetEventObject(frame_);
        frame_->ProcessWindowEvent(event);
        return event.GetEnabled();
    }

    CMainFrame* frame_;
};

} // namespace

TEST_F(LibraryCommandsTest, NewAsksThroughItsDialogAndOpensTheNewFile)
{
    std::string shownFolder;
    bool componentsEnabled = false;
    wxString title;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            title = dialog.GetTitle();
            shownFolder =
                static_cast<wxTextCtrl*>(dialog.FindWindow(dNewModel::IdFolder))->GetValue().utf8_string();
            auto* components = static_cast<wxTextCtrl*>(dialog.FindWindow(dNewModel::IdComponents));
            componentsEnabled = components->IsEnabled();
            static_cast<wxTextCtrl*>(dialog.FindWindow(dNewModel::IdName))->ChangeValue("Tank");
            components->ChangeValue("Tender\n");
            return platform::PressButton(dialog, wxID_OK);
        });
    frame_->NewModelAt(*Item("Coach"));

    EXPECT_EQ(title, "Insert New Model");
    EXPECT_EQ(shownFolder, Stored("Stock/Coaches"));
    EXPECT_TRUE(componentsEnabled);
    const std::filesystem::path file = folder_.Path() / "Stock/Coaches/Tank.stk";
    // The model and each component line become a block, with [end] between blocks and none after
    // the last. The newline after "Tender" adds no empty component.
    EXPECT_EQ(ReadWholeFile(file), "NAME\tTank\n\n[end]\nNAME\tTender\n\n");
    ASSERT_NE(frame_->GetActiveView(), nullptr);
    EXPECT_EQ(frame_->GetActiveView()->GetPath(), file);
    EXPECT_NE(Item("Tender"), nullptr);

    // Cancel writes nothing.
    const platform::ScopedModalDriver cancel([](wxDialog&) { return wxID_CANCEL; });
    // The first driver is still alive here, so the newer one has to take precedence for the dialog
    // to be cancelled.
    frame_->NewModelAt(*Item("Coach"));
    EXPECT_EQ(FolderContents(folder_.Path() / "Stock/Coaches"),
              (std::vector<std::string>{"Tank.stk", "coach.stk"}));
}

TEST_F(LibraryCommandsTest, NewOverTheSelectedModelsFileLeavesNothingSelected)
{
    TreeItem* coach = Item("Coach");
    // A leaf has a row to click only when each folder above it is expanded, and the tree must then
    // measure itself again before hit testing.
    for (TreeItem* folder = coach->Parent(); folder != nullptr; folder = folder->Parent())
        folder->expanded = true;
    CTreeWnd* tree = frame_->GetTreeWindow();
    tree->UpdateVirtualSize();
    int row = 0;
    // Probes a point 4 pixels into each row until the item is hit; with rows 20 high, row 2 is
    // tried at y = 44. The limit of 20 stops an endless search, and the assertion after the click
    // catches a miss.
    while (row < 20 && tree->HitTest(wxPoint(40, 4 + row * tree->GetRowHeight())) != coach)
        ++row;
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(wxPoint(40, 4 + row * tree->GetRowHeight()));
    click.SetEventObject(tree);
    tree->ProcessWindowEvent(click);
    ASSERT_EQ(tree->GetSelected(), coach);

    const platform::ScopedModalDriver driver(
        [](wxDialog& dialog)
        {
            static_cast<wxTextCtrl*>(dialog.FindWindow(dNewModel::IdName))->ChangeValue("coach");
            return platform::PressButton(dialog, wxID_OK);
        });
    // The name "coach" leads to the existing coach.stk, so the overwrite question must have its
    // answer queued before the command runs.
    host_.ExpectMessage("Overwrite?", MessageAnswer::Yes);
    frame_->NewModelAt(*coach);

    // The old item belonged to the file just overwritten, so a selection kept here would refer to
    // a model that is gone.
    EXPECT_EQ(tree->GetSelected(), nullptr);
    EXPECT_NE(Item("coach"), nullptr);
}

TEST_F(LibraryCommandsTest, TheCheckReportOpensAsATabOfItsOwn)
{
    frame_->CheckLibrary();
    const int page = frame_->GetDocuments()->GetSelection();
    ASSERT_NE(page, wxNOT_FOUND);
    auto* report = dynamic_cast<CMDIHTML*>(frame_->GetDocuments()->GetPage(static_cast<std::size_t>(page)));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetFilePath(), folder_.Path() / "Library Check.htm");
    EXPECT_NE(report->ToText().Find("Stock\\Coaches\\coach.stk"), wxNOT_FOUND);
    // The tab in front is a report and not a model, so there is no active model view.
    EXPECT_EQ(frame_->GetActiveView(), nullptr);

    // Checking again shows the same tab, read afresh.
    frame_->CheckLibrary();
    EXPECT_EQ(frame_->GetDocuments()->GetPageCount(), 1u);
}

TEST_F(LibraryCommandsTest, RebuildIsOfferedForIndexedCategoriesAndSwapsTheTree)
{
    EXPECT_TRUE(RebuildEnabled());
    for (const int category : {SignalsCategory, TrackCategory, OhleCategory})
    {
        frame_->ShowCategory(category);
        EXPECT_FALSE(RebuildEnabled()) << category;
    }
    frame_->ShowCategory(SceneryCategory);
    EXPECT_TRUE(RebuildEnabled());
    frame_->ShowCategory(StockCategory);

    // Written after the index was loaded, so "Late" can only appear through a rebuild.
    folder_.Write("Stock/Late.stk", "name Late\n");
    frame_->RebuildIndexes();
    EXPECT_TRUE(frame_->IsRebuilding());
    // A second click while it runs starts nothing.
    frame_->RebuildIndexes();
    wxStopWatch waited;
    // The rebuild finishes through the event loop, so events must be pumped for it to end. The
    // short sleep avoids a busy loop, and the limit of one minute turns a hang into a failure.
    while (frame_->IsRebuilding() && waited.Time() < 60000)
    {
        platform::PumpEvents();
        wxMilliSleep(5);
    }
    ASSERT_FALSE(frame_->IsRebuilding());
    // One beep for two calls confirms that the second started no run of its own.
    EXPECT_EQ(host_.Beeps(), 1);
    EXPECT_EQ(frame_->GetTreeWindow()->GetRoot(), frame_->GetTree(StockCategory));
    EXPECT_NE(Item("Late"), nullptr);
    EXPECT_NE(StockIndex.FindModel("Late"), nullptr);
}

TEST_F(LibraryCommandsTest, DeleteAsksAndDropsTheFilesModels)
{
    host_.ExpectMessage("Delete: " + Stored("Stock/Coaches/coach.stk") + "?", MessageAnswer::Yes);
    frame_->DeleteModelAt(*Item("Coach"));
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "Stock/Coaches/coach.stk"));
    // The lookup finds nothing only if both models named Coach have left the tree with their file.
    EXPECT_EQ(Item("Coach"), nullptr);
}
