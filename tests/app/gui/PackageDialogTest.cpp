/*
 * Runs the package dialog and the package commands through their modal loops, with a driver
 * callback pressing the buttons a user would. The dialog tests copy the tree into plain values
 * while the dialog is running, let OK close it, and then check what the dialog hands back. The
 * round-trip tests add a document and a main frame, so that one saved layout is packed and then
 * opened again from its package. Every test works in its own temporary folder, and the global type
 * lists are emptied after each one.
 */
#include "app/gui/PackageDialog.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "app/gui/MainFrame.h"
#include "library/LibraryIndex.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"
#include "platform/gui/WxText.h"
#include "platform/zip/ZipReader.h"
#include "platform/zip/ZipWriter.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/treelist.h>

namespace
{

// A root's title and check, then each child's text and check.
struct ShownRoot
{
    std::string title;
    bool checked;
    std::vector<std::pair<std::string, bool>> children;

    // Compares the children in order as well, so a tree with the right rows in the wrong order
    // fails.
    bool operator==(const ShownRoot&) const = default;
};

// Reads two levels only, roots and their children. A root whose check is undetermined counts as
// unchecked.
std::vector<ShownRoot> Shown(const wxTreeListCtrl& tree)
{
    std::vector<ShownRoot> roots;
    for (wxTreeListItem root = tree.GetFirstItem(); root.IsOk(); root = tree.GetNextSibling(root))
    {
        ShownRoot shown{
            platform::FromWx(tree.GetItemText(root)), tree.GetCheckedState(root) == wxCHK_CHECKED, {}};
        for (wxTreeListItem child = tree.GetFirstChild(root); child.IsOk();
             child = tree.GetNextSibling(child))
            shown.children.emplace_back(platform::FromWx(tree.GetItemText(child)),
                                        tree.GetCheckedState(child) == wxCHK_CHECKED);
        roots.push_back(shown);
    }
    return roots;
}

class PackageDialogTest : public ::testing::Test
{
protected:
    PackageDialogTest() { std::filesystem::create_directories(programFolder_); }
    ~PackageDialogTest() override
    {
        // These lists are globals and outlive the fixture: whatever a test loads into them would
        // otherwise be seen by the next.
        StockIndex.Clear();
        SceneryIndex.Clear();
        OhleTypeList.Clear();
        TrackTypeList.Clear();
        SignalTypeList.Clear();
    }

    // Has to stay the first member: the three below build their paths from it, and members are
    // initialised in the order they are declared.
    TemporaryFolder folder_;
    std::filesystem::path programFolder_ = folder_.Path() / "program";
    ScopedEnvironment config_{"XDG_CONFIG_HOME", (folder_.Path() / "config").string()};
    ScopedEnvironment home_{"VIREON_HOME", programFolder_.string()};
    platform::ScriptedHost host_;
};

TEST_F(PackageDialogTest, MakingAPackageOffersStockSceneryAndSignalsAndAlwaysKeepsScriptsAndSounds)
{
    PackageLists lists;
    // Loco is listed twice and ahead of Coach. The tree is expected to show each path once,
    // sorted, without the name before the tab.
    lists[PackageCategory::Stock] =
        "\r\nLoco\t\\Stock\\Loco.stk\r\nCoach\t\\Stock\\Coach.stk\r\nLoco\t\\Stock\\Loco.stk";
    lists[PackageCategory::Track] = "Timber\t\\Track\\Timber.stt";
    // The lists differ in where their line breaks stand: after the path here, before it for
    // scripts and sounds, nowhere for track. Each must still give a single row.
    lists[PackageCategory::Textures] = "\\textures\\a.bmp\n";
    lists[PackageCategory::Scripts] = "\r\n\\scripts\\run.txt";
    lists[PackageCategory::Sounds] = "\r\n\\sound\\horn.wav";
    dPackage dialog(nullptr, dPackage::Mode::Create, "/layouts/Line.TRP", lists);
    std::vector<ShownRoot> shown;
    // The driver has to exist before RunModal, which returns only once the callback has closed the
    // dialog. The tree is read first, as the user would see it.
    const platform::ScopedModalDriver driver(
        [&shown](wxDialog& running)
        {
            shown = Shown(static_cast<dPackage&>(running).GetTree());
            return platform::PressButton(running, wxID_OK);
        });

    ASSERT_EQ(platform::RunModal(dialog), wxID_OK);

    EXPECT_EQ(dialog.GetTitle(), "Package Layout");
    // Children are checked even under an unchecked root, so the root's own check decides whether a
    // category is taken.
    const std::vector<ShownRoot> expected = {
        {"Stock", true, {{"\\Stock\\Coach.stk", true}, {"\\Stock\\Loco.stk", true}}},
        {"Track", false, {{"\\Track\\Timber.stt", true}}},
        {"Textures", false, {{"\\textures\\a.bmp", true}}},
        {"Sounds", false, {{"\\sound\\horn.wav", true}}},
        {"Scripts", false, {{"\\scripts\\run.txt", true}}},
    };
    EXPECT_EQ(shown, expected);
    // Stock comes back in lower case, with a line break after each path, the last included.
    EXPECT_EQ(dialog.GetLists()[PackageCategory::Stock], "\\stock\\coach.stk\r\n\\stock\\loco.stk\r\n");
    EXPECT_EQ(dialog.GetLists()[PackageCategory::Track], "");
    EXPECT_EQ(dialog.GetLists()[PackageCategory::Textures], "");
    // Scripts and sounds come back although their roots are unchecked, and without the line break
    // that led the input.
    EXPECT_EQ(dialog.GetLists()[PackageCategory::Scripts], "\\scripts\\run.txt");
    EXPECT_EQ(dialog.GetLists()[PackageCategory::Sounds], "\\sound\\horn.wav");
}

TEST_F(PackageDialogTest, OpeningAPackageChecksNewAndOlderFilesAndSelectNewItemsLeavesTheRest)
{
    constexpr std::time_t packaged = 1600000000;
    const std::filesystem::path same = folder_.Write("program/Textures/same.bmp", "S");
    // Access time first, then modification time. The file on disk thus agrees with its packaged
    // copy in time as well as content, which makes it the "Same" row.
    const timespec times[2] = {{packaged, 0}, {packaged, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, same.c_str(), times, 0), 0);
    const std::filesystem::path package = folder_.Path() / "Demo.TRP";
    {
        platform::ZipWriter zip(package);
        zip.AddBytes("Demo.trk3", "layout", packaged);
        zip.AddBytes("same.bmp", "S", packaged);
        zip.AddBytes("new.bmp", "N", packaged);
        // The list gives the layout's path first, then a category heading with its files. Paths
        // here carry folders, while the entries added above are stored under bare names.
        zip.AddBytes("package.lst",
                     "1\r\n\\x\\Demo.trk3\r\nTexture\r\n\\textures\\same.bmp\r\n\\textures\\new.bmp\r\n",
                     packaged);
        // The archive must be complete on disk before the dialog opens it.
        zip.Close();
    }
    dPackage dialog(nullptr, dPackage::Mode::Open, package.string());
    std::vector<ShownRoot> before;
    std::vector<ShownRoot> after;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& running)
        {
            wxTreeListCtrl& tree = static_cast<dPackage&>(running).GetTree();
            before = Shown(tree);
            // Both rows are unchecked first: new.bmp starts out checked, so without this the
            // button could do nothing and the test would still pass.
            tree.UncheckItem(tree.GetFirstChild(tree.GetFirstItem()));
            tree.UncheckItem(tree.GetNextSibling(tree.GetFirstChild(tree.GetFirstItem())));
            platform::PressButton(running, dPackage::IdSelectNewItems);
            after = Shown(tree);
            return platform::PressButton(running, wxID_OK);
        });

    ASSERT_EQ(platform::RunModal(dialog), wxID_OK);

    EXPECT_EQ(dialog.GetTitle(), "Open Package");
    EXPECT_EQ(
        before,
        (std::vector<ShownRoot>{
            {"Texture", true, {{"Same: textures\\same.bmp", false}, {"NEW: \\textures\\new.bmp", true}}}}));
    EXPECT_EQ(
        after,
        (std::vector<ShownRoot>{
            {"Texture", true, {{"Same: textures\\same.bmp", false}, {"NEW: \\textures\\new.bmp", true}}}}));
    ASSERT_EQ(dialog.GetChosenItems().size(), 1u);
    // The chosen entry is the path as the package list spells it, without the "NEW: " shown in the
    // tree.
    EXPECT_EQ(dialog.GetChosenItems()[0].entry, "\\textures\\new.bmp");
}

class PackageRoundTripTest : public PackageDialogTest
{
protected:
    PackageRoundTripTest()
    {
        // The settings are global too; starting from fresh ones keeps an earlier test's values out
        // of the frame.
        platform::ProgramSettingsStore() = platform::SettingsStore();
        ProgramBuild = 108;
        frame_ = new CMainFrame(document_);
        document_.AddView(&view_);
        frame_->SetView(new wxPanel(frame_), &view_);
    }
    ~PackageRoundTripTest() override
    {
        // The order matters. The view is detached first; Destroy may only queue a top-level window
        // for deletion, so the events are pumped to let it go while the document it was built on
        // still exists.
        document_.RemoveView(&view_);
        frame_->Destroy();
        platform::PumpEvents();
        ProgramBuild = 0;
    }

    cTrackDoc document_;
    RecordingView view_;
    CMainFrame* frame_ = nullptr;
};

TEST_F(PackageRoundTripTest, APackagedLayoutOpensFromPackagedLayouts)
{
    const std::filesystem::path layout = folder_.Path() / "Layouts/Main Line.trk3";
    std::filesystem::create_directories(layout.parent_path());
    ASSERT_TRUE(document_.SaveLayout(layout.string()));
    {
        // Answers OK to the dialogs that the build opens. Its scope ends before the second driver
        // is set up for opening.
        platform::ScopedModalDriver driver([](wxDialog& running)
                                           { return platform::PressButton(running, wxID_OK); });
        BuildPackage(document_, frame_);
    }
    const std::filesystem::path package = folder_.Path() / "Layouts/Main Line.TRP";
    {
        platform::ZipReader zip(package);
        EXPECT_TRUE(zip.Find("Main Line.trk3").has_value());
        EXPECT_TRUE(zip.Find("package.lst").has_value());
    }

    // A dropped package arrives lower-cased.
    {
        platform::ScopedModalDriver driver([](wxDialog& running)
                                           { return platform::PressButton(running, wxID_OK); });
        // The whole path is lower-cased, folders included, so on a case-sensitive file system it
        // names no existing file as it stands. The package must be found regardless of case, and
        // the installed layout must regain its capitals.
        OpenPackage(*frame_, document_, platform::ToLower(package.string()));
    }

    const std::filesystem::path installed = programFolder_ / "Packaged Layouts/Main Line.trk3";
    EXPECT_EQ(document_.GetPathName(), installed.string());
    // The document has moved to the installed copy, which must match the saved layout byte for
    // byte.
    EXPECT_EQ(ReadWholeFile(installed), ReadWholeFile(layout));
    EXPECT_EQ(frame_->GetTitle(), "Main Line.trk3 - Vireon3");
}

TEST_F(PackageRoundTripTest, TheFileMenuReachesBothCommands)
{
    int built = 0;
    std::vector<std::string> opened;
    // Recording callbacks replace the real commands, so this test checks only that the menu
    // reaches them and no dialog opens.
    frame_->SetPackageBuilder([&built] { ++built; });
    frame_->SetPackageOpener([&opened](const std::string& path) { opened.push_back(path); });
    for (const char* label : {"Package Layout...", "Open Package..."})
    {
        const int id = frame_->GetMenuBar()->FindMenuItem("File", label);
        // Stops here if the label is missing, since an event with that id would reach no command.
        ASSERT_NE(id, wxNOT_FOUND) << label;
        wxCommandEvent command(wxEVT_MENU, id);
        frame_->GetEventHandler()->ProcessEvent(command);
    }
    EXPECT_EQ(built, 1);
    EXPECT_EQ(opened, std::vector<std::string>{""});
}

} // namespace
