/*
 * Runs the main window with its menus installed and switches it between the full and the reduced
 * edition, checking menus, tool bars, command states and the reduced entries' effects. Tests enter
 * the reduced edition either by the EnterCadet command or by setting the global CadetMode and
 * calling ApplyEdition. Choose sends a command to the frame and Enabled asks for its state, so no
 * menu has to be opened. The globals outlive a test and have to be cleared after it. The final
 * test stands apart from the fixture and checks the stock picker's picture list.
 */
#include "ui/gui/ReducedEdition.h"

#include "app/ApplicationStartup.h"
#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "app/gui/MainFrame.h"
#include "common/BitmapFile.h"
#include "library/LibraryIndex.h"
#include "platform/core/Bitmap.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gui/DockedToolBar.h"
#include "render/TrackView.h"
#include "render/gui/ViewCommandTable.h"
#include "render/gui/ViewSwitchCommands.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/gui/GuiTesting.h"
#include "trains/Train.h"
#include "trains/gui/StockLibraryDialog.h"
#include "ui/gui/PrintDialog.h"
#include "ui/gui/TrackToolMenu.h"
#include "ui/gui/ViewCommandMenus.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Reads the titles without their mnemonic marks, so they compare as plain words.
std::vector<std::string> MenuTitles(const wxMenuBar& bar)
{
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < bar.GetMenuCount(); ++i)
        titles.push_back(bar.GetMenuLabelText(i).ToStdString());
    return titles;
}

// The main window as the program makes it, switched between the editions.
class ReducedEditionTest : public ::testing::Test
{
protected:
    ReducedEditionTest()
    {
        InstallTrackToolMenu(*frame_, view_);
        InstallViewCommandMenus(*frame_, view_);
        InstallReducedEdition(*frame_, view_);
    }
    ~ReducedEditionTest() override
    {
        // Both flags are global and would carry over into the next test.
        CadetMode = false;
        CadetStockAvailable = false;
        // Destroy only queues the frame for deletion. Pumping events lets that happen here, while
        // the document and the view the frame works with still exist; as members they go after
        // this body.
        frame_->Destroy();
        platform::PumpEvents();
    }

    // The event goes straight to the frame, so the command runs whether or not its menu entry is
    // enabled or even present in the current edition.
    void Choose(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame_->ProcessWindowEvent(event);
    }
    // Asks as the toolkit does before it draws an entry. If no handler sets a state, the entry is
    // left as it is, which counts as enabled here.
    bool Enabled(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame_);
        frame_->ProcessWindowEvent(event);
        return event.GetSetEnabled() ? event.GetEnabled() : true;
    }
    // IsShown tells each bar's own flag, so the result does not depend on the frame being on
    // screen.
    std::vector<bool> ExtraBarsShown() const
    {
        std::vector<bool> shown;
        for (int i = 0; i < CMainFrame::ExtraBarCount; ++i)
            shown.push_back(frame_->GetExtraBar(i)->IsShown());
        return shown;
    }

    platform::ScriptedHost host_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    platform::gfx::RecordingDeviceFactory factory_;
    CTrackView view_{document_.get(), &factory_};
    CMainFrame* frame_ = new CMainFrame(*document_);
};

TEST_F(ReducedEditionTest, TheEditionsSwapMenusAndBarsAndTheFullOneShowsEveryExtraBarAgain)
{
    const std::vector<std::string> fullTitles = MenuTitles(*frame_->GetMenuBar());
    // Kept to show later that going back brings out the same bar object again, not a new one.
    platform::DockedToolBar* fullTools = frame_->GetToolsBar();

    CadetStockAvailable = false;
    EXPECT_FALSE(Enabled(CadetCommand::EnterCadet));
    CadetStockAvailable = true;
    EXPECT_TRUE(Enabled(CadetCommand::EnterCadet));

    Choose(CadetCommand::EnterCadet);
    EXPECT_TRUE(CadetMode);
    // Fetched only after the switch, since the frame's current menu bar is a different one in each
    // edition.
    wxMenuBar& reduced = *frame_->GetMenuBar();
    EXPECT_EQ(MenuTitles(reduced), (std::vector<std::string>{"File", "Build", "Trains", "Advanced", "Help"}));
    // FindMenuItem gives the id behind a label, so this ties the wording to the command and not
    // just to some entry.
    EXPECT_EQ(reduced.FindMenuItem("Build", "Build Track"), CadetCommand::BuildTrack);
    EXPECT_EQ(reduced.FindMenuItem("Advanced", "Vireon Full"), CadetCommand::EnterFull);
    EXPECT_NE(reduced.FindItem(EditCommand::Straighten), nullptr) << "the full menus stand under Advanced";
    platform::DockedToolBar* tools = frame_->GetToolsBar();
    EXPECT_NE(tools, fullTools);
    EXPECT_TRUE(tools->IsShown());
    EXPECT_FALSE(fullTools->IsShown());
    for (int id : {CadetCommand::BuildTrack, CadetCommand::AddTrain, CadetCommand::NextTrain, CadetCommand::PlanView})
        EXPECT_NE(tools->FindTool(id), nullptr) << id;
    EXPECT_EQ(ExtraBarsShown(), std::vector<bool>(CMainFrame::ExtraBarCount, false));

    // A bar hidden before going back shows again.
    frame_->GetExtraBar(2)->Hide();
    Choose(CadetCommand::EnterFull);
    EXPECT_FALSE(CadetMode);
    EXPECT_EQ(MenuTitles(*frame_->GetMenuBar()), fullTitles);
    EXPECT_EQ(frame_->GetToolsBar(), fullTools);
    EXPECT_TRUE(fullTools->IsShown());
    EXPECT_FALSE(tools->IsShown());
    EXPECT_EQ(ExtraBarsShown(), std::vector<bool>(CMainFrame::ExtraBarCount, true));

    // And once more, from the stored menus.
    Choose(CadetCommand::EnterCadet);
    // The earlier round trip has already built both menu sets, so this entry must find the five
    // reduced menus intact.
    EXPECT_EQ(MenuTitles(*frame_->GetMenuBar()).size(), 5u);
}

TEST_F(ReducedEditionTest, EntriesWithoutACommandShowDisabled)
{
    CadetMode = true;
    frame_->ApplyEdition();
    wxMenuBar& reduced = *frame_->GetMenuBar();
    // Runs the update handlers at once, as idle time would otherwise do, so the states read below
    // are those a user would see.
    frame_->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    struct Entry
    {
        const char* menu;
        const char* label;
    };
    for (const Entry entry : {Entry{"Trains", "Drive Train"}, Entry{"Advanced", "Clear train numbers"},
                              Entry{"Advanced", "Flying Camera"}, Entry{"Advanced", "Chase view (cab)"},
                              Entry{"Advanced", "Generate Terrain"}, Entry{"Help", "About Vireon..."}})
    {
        SCOPED_TRACE(entry.label);
        // These entries are found by label because they have no command constant to look up. The
        // assertion on the id stops the test before FindItem could return null for a missing one.
        const int id = reduced.FindMenuItem(entry.menu, entry.label);
        ASSERT_NE(id, wxNOT_FOUND);
        EXPECT_FALSE(reduced.FindItem(id)->IsEnabled());
    }
    // GetItemLabel keeps the shortcut behind the tab, which GetItemLabelText would strip; the key
    // is part of what is checked.
    EXPECT_EQ(reduced.FindItem(reduced.FindMenuItem("Advanced", "Flying Camera"))->GetItemLabel(),
              "Flying Camera\t6");
    EXPECT_EQ(reduced.FindItem(reduced.FindMenuItem("Advanced", "Chase view (cab)"))->GetItemLabel(),
              "Chase view (cab)\t7");
    // The full edition's entries keep their commands.
    Choose(CadetCommand::EnterFull);
    // The same two labels sit under other menus here, and there they must be enabled.
    for (const Entry entry : {Entry{"Scenery", "Generate Terrain"}, Entry{"Train", "Clear train numbers"}})
    {
        SCOPED_TRACE(entry.label);
        const int id = frame_->GetMenuBar()->FindMenuItem(entry.menu, entry.label);
        ASSERT_NE(id, wxNOT_FOUND);
        EXPECT_TRUE(frame_->GetMenuBar()->FindItem(id)->IsEnabled());
    }
}

TEST_F(ReducedEditionTest, BuildTrackFromTheMenuIsCheckedWhileOn)
{
    CadetMode = true;
    frame_->ApplyEdition();
    Choose(CadetCommand::BuildTrack);
    EXPECT_TRUE(view_.IsCadetBuildTrackOn());
    // The check mark is read from the update event, which the handler fills from the view's state;
    // the second Choose then switches it off again.
    wxUpdateUIEvent event(CadetCommand::BuildTrack);
    event.SetEventObject(frame_);
    frame_->ProcessWindowEvent(event);
    EXPECT_TRUE(event.GetChecked());
    Choose(CadetCommand::BuildTrack);
    EXPECT_FALSE(view_.IsCadetBuildTrackOn());
}

TEST_F(ReducedEditionTest, OutlineTerrainIsOfferedOnlyByTheReducedMenu)
{
    EXPECT_EQ(frame_->GetMenuBar()->FindItem(SwitchCommand::OutlineTerrain), nullptr);
    Choose(CadetCommand::EnterCadet);
    ASSERT_EQ(frame_->GetMenuBar()->FindMenuItem("Build", "Outline Terrain"), SwitchCommand::OutlineTerrain);
    // Asks for the check mark afresh at each call, so one lambda serves before and after the
    // command.
    const auto checked = [this]
    {
        wxUpdateUIEvent event(SwitchCommand::OutlineTerrain);
        event.SetEventObject(frame_);
        frame_->ProcessWindowEvent(event);
        return event.GetChecked();
    };
    EXPECT_FALSE(checked());
    Choose(SwitchCommand::OutlineTerrain);
    EXPECT_TRUE(checked());
    Choose(CadetCommand::EnterFull);
    EXPECT_EQ(frame_->GetMenuBar()->FindItem(SwitchCommand::OutlineTerrain), nullptr);
}

TEST_F(ReducedEditionTest, TheReducedFileAndTrainsEntriesEachWork)
{
    // The panel is a child of the frame and is deleted along with it, so nothing here frees it.
    frame_->SetView(new wxPanel(frame_), &view_);
    CadetMode = true;
    frame_->ApplyEdition();
    wxMenuBar& reduced = *frame_->GetMenuBar();
    std::vector<std::string> fileEntries;
    for (const wxMenuItem* item : reduced.GetMenu(0)->GetMenuItems())
    {
        // Separators have no label and would add empty names to the list.
        if (!item->IsSeparator())
            fileEntries.push_back(item->GetItemLabelText().ToStdString());
    }
    EXPECT_EQ(fileEntries, (std::vector<std::string>{"New", "Open...", "Close", "Save", "Save As...",
                                                     "Print...", "Recent Files", "Exit"}));
    EXPECT_EQ(reduced.FindMenuItem("Trains", "Delete Train"), CadetCommand::DeleteTrain);

    // A recent layout opens from the reduced menu too, one added while it
    // shows included.
    TemporaryFolder folder;
    const std::string path = (folder.Path() / "Recent.trk3").string();
    ProgramBuild = 108;
    {
        // A separate document writes the file, so document_ has no path of its own until the
        // recent entry opens it.
        cTrackDoc saved;
        ASSERT_TRUE(saved.SaveLayout(path));
    }
    frame_->AddRecentFile(path);
    wxMenu* recent = FindRecentFilesMenu(reduced);
    ASSERT_NE(recent, nullptr);
    ASSERT_GE(recent->GetMenuItemCount(), 1u);
    // The newest file takes the first place, and with it the first of the recent file ids, which
    // Choose sends below.
    EXPECT_EQ(recent->FindItemByPosition(0)->GetId(), wxID_FILE1);
    EXPECT_TRUE(recent->FindItemByPosition(0)->GetItemLabelText().Contains("Recent.trk3"));
    Choose(wxID_FILE1);
    EXPECT_EQ(document_->GetPathName(), path);

    // Close offers to save the changes and leaves an empty layout.
    document_->SetModifiedFlag();
    // The answer is queued beforehand because the question is asked and answered inside Choose.
    // With No the changes are dropped.
    host_.ExpectMessage("Save changes to Recent.trk3?", platform::MessageAnswer::No);
    Choose(wxID_CLOSE);
    EXPECT_EQ(document_->GetPathName(), "");
    EXPECT_FALSE(document_->IsModified());

    // Print opens the print settings.
    bool printAsked = false;
    {
        const platform::ScopedModalDriver driver(
            [&printAsked](wxDialog& dialog)
            {
                // A pointer cast gives null for a different dialog, so printAsked turns true for
                // the print settings only. Cancel then keeps anything from being printed.
                printAsked = dynamic_cast<dPrintDlg*>(&dialog) != nullptr;
                return wxID_CANCEL;
            });
        Choose(EditCommand::Print);
    }
    EXPECT_TRUE(printAsked);

    // Delete Train takes the followed train off the layout.
    EXPECT_FALSE(Enabled(CadetCommand::DeleteTrain));
    // The document owns the train and hands back a plain pointer, which is no longer valid after
    // Delete Train. That is why the view must forget it, as the last check here confirms.
    CTrain* train =
        document_->AddTrain(std::make_unique<CTrain>(document_.get(), "Anything", 0.0f, 0.0f, 0.0f));
    view_.SetFollowedTrain(train);
    EXPECT_TRUE(Enabled(CadetCommand::DeleteTrain));
    Choose(CadetCommand::DeleteTrain);
    EXPECT_TRUE(document_->GetTrainList().empty());
    EXPECT_EQ(view_.GetFollowedTrain(), nullptr);

    // Back in the full edition the list no longer feeds the reduced menu.
    Choose(CadetCommand::EnterFull);
    // No such file is written; only its place at the front of the frame's list is looked at.
    const std::string other = (folder.Path() / "Other.trk3").string();
    frame_->AddRecentFile(other);
    EXPECT_EQ(frame_->GetRecentFiles().front(), other);
    // The fixture clears the Cadet flags but not this global, so the test does it.
    ProgramBuild = 0;
}

TEST(CadetStockPickerTest, TheStockListShowsAPictureForEveryItemThatHasOne)
{
    TemporaryFolder home;
    home.Write("Cadet/Stock.xml", R"(<Stock>
  <Group><Item Name="Red engine" Model="Engines\Red"/><Item Name="No picture" Model="Plain"/></Group>
  <Group><Item Name="Broken picture" Model="Broken"/></Group>
</Stock>)");
    // A 24-bit row of 40 pixels takes 120 bytes, a multiple of four, so steps of three stay on
    // pixel starts from row to row. The third byte of each is its red part.
    platform::Bitmap red(40, 20, 24);
    for (std::size_t i = 0; i + 2 < red.Pixels().size(); i += 3)
        red.Pixels()[i + 2] = 255;
    // The picture's file name is the model name without its backslash: Engines\Red becomes
    // EnginesRed.bmp.
    ASSERT_TRUE(SaveBitmapFile(red, (home.Path() / "Cadet" / "EnginesRed.bmp").string()));
    // The file is there but cannot be read as a bitmap, so its item must end up like the one with
    // no file.
    home.Write("Cadet/Broken.bmp", "BM not a picture");
    // Set before the list is loaded, because the picker finds the Cadet folder through this
    // variable.
    const ScopedEnvironment programFolder("VIREON_HOME", home.Path().string());
    platform::ScriptedHost host;
    CadetMode = true;

    auto* picker = new dStock(nullptr, LibraryKind::Stock, nullptr);
    picker->LoadCadetStockList();
    const wxListCtrl* list = picker->GetCadetList();
    ASSERT_NE(list, nullptr);
    // At the window's first size the pictures stand in a row across it.
    EXPECT_TRUE(list->IsShown());
    EXPECT_GE(list->GetClientSize().x, 3 * 128);
    EXPECT_GE(list->GetClientSize().y, 128);
    // No fixture clears the flag here, so it goes down once the list is filled and measured.
    CadetMode = false;
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(picker->GetCadetModels(), (std::vector<std::string>{"Engines\\Red", "Plain", "Broken"}));
    std::vector<int> images;
    for (long i = 0; i < list->GetItemCount(); ++i)
    {
        wxListItem item;
        item.SetId(i);
        item.SetMask(wxLIST_MASK_IMAGE | wxLIST_MASK_TEXT);
        ASSERT_TRUE(list->GetItem(item));
        images.push_back(item.GetImage());
    }
    // One picture loads and takes index 0; -1 marks an item without one. The items of both groups
    // run on in a single list, in file order.
    EXPECT_EQ(images, (std::vector<int>{0, -1, -1}));
    EXPECT_EQ(list->GetItemText(1), "No picture");
    const wxImageList* pictures = list->GetImageList(wxIMAGE_LIST_NORMAL);
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(pictures->GetImageCount(), 1);
    int width = 0, height = 0;
    pictures->GetSize(0, width, height);
    // The 40 x 20 source still gives an entry of 128 x 128, the one size shared by the whole image
    // list.
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 128);
    // The picker is ended through Dismiss, not deleted, and events are pumped while the folder and
    // the host it used are still there.
    picker->Dismiss();
    platform::PumpEvents();
}

} // namespace
