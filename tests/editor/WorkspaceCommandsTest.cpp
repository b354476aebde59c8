/*
 * Checks the commands that create and delete models from the workspace tree, and the rebuilding of
 * a library index in the background. A command has to keep three things in step: the model file on
 * disk, the tree passed in, and the index with the file it is saved to. The tests therefore look
 * at each of them after a command, and again after a refused one, when none may have changed. The
 * fixture loads the process-wide StockIndex from files it has just written and builds the tree
 * from it, so files written later are unknown to both.
 */
#include "editor/WorkspaceCommands.h"

#include "editor/IndexRebuild.h"
#include "library/LibraryIndex.h"
#include "library/SignalList.h"
#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace
{

using platform::MessageAnswer;

// "text" of every item below the root, depth first, indented by depth.
std::vector<std::string> Items(const TreeItem& root)
{
    std::vector<std::string> items;
    // A lambda cannot name itself, so it is handed to itself as the first argument in order to
    // recurse.
    const auto walk = [&](auto&& self, const TreeItem* item, int depth) -> void
    {
        for (; item != nullptr; item = item->NextSibling())
        {
            items.push_back(std::string(static_cast<std::size_t>(depth), ' ') + item->DisplayText());
            self(self, item->FirstChild(), depth + 1);
        }
    };
    walk(walk, root.FirstChild(), 0);
    return items;
}

TreeItem* Find(TreeItem& root, const std::string& text)
{
    return root.FindLeaf(text);
}

class WorkspaceCommandsTest : public LibraryFixture
{
protected:
    WorkspaceCommandsTest()
    {
        folder_.Write("Stock/Coaches/coach.stk", "name Coach\n[end]\nname Coach Brake\n[end]\n");
        folder_.Write("Stock/Locos/loco.stk", "name Loco\n[end]\n");
        // The tree is built out of the loaded index, so the files must be written before Load and
        // Load must come before BuildIndexTree.
        StockIndex.Load();
        tree_ = BuildIndexTree("Stock", StockIndex);
    }

    std::string IndexText() const { return ReadWholeFile(folder_.Path() / "Stock Index"); }

    // The commands change this tree in place, so item pointers have to be looked up again after a
    // delete.
    std::unique_ptr<TreeItem> tree_;
    cWorkspaceCommands commands_;
};

} // namespace

TEST_F(WorkspaceCommandsTest, NewStockModelWithComponentsGoesBesideTheClickedModel)
{
    const std::string coaches = Stored("Stock/Coaches");
    const std::string path = coaches + "\\Tank.stk";
    // The clicked item is a model, so its folder receives the file. The component list is one name
    // a line; the trailing space after "Tender" is trimmed and the blank line skipped.
    const std::filesystem::path file =
        commands_.NewModel(*tree_, StockCategory, *Find(*tree_, "Coach"), "Tank", "Tender \nBrake\n\n");

    EXPECT_EQ(file, folder_.Path() / "Stock/Coaches/Tank.stk");
    // "[end]" stands between models and not after the last one.
    EXPECT_EQ(ReadWholeFile(file), "NAME\tTank\n\n[end]\nNAME\tTender\n\n[end]\nNAME\tBrake\n\n");
    EXPECT_EQ(Items(*tree_), (std::vector<std::string>{"\\Coaches", " Brake", " Coach", " Coach Brake",
                                                       " Tank", " Tender", "\\Locos", " Loco"}));
    // The index file lists new models ahead of the folder's older ones in the order given, whereas
    // the tree sorts them by name.
    EXPECT_EQ(IndexText(), "NODE\n" + coaches + "\nTank\t" + path + "\nTender\t" + path + "\nBrake\t" + path +
                               "\nCoach\t" + coaches + "\\coach.stk\nCoach Brake\t" + coaches +
                               "\\coach.stk\nEnd NODE\nNODE\n" + Stored("Stock/Locos") + "\nLoco\t" +
                               Stored("Stock/Locos/loco.stk") + "\nEnd NODE\n");
    // Looking up a model disregards letter case.
    ASSERT_NE(StockIndex.FindModel("tender"), nullptr);
    EXPECT_EQ(StockIndex.FindModel("tender")->GetPath(), path);
    // The index file read afresh gives the same models.
    StockIndex.Load();
    // Three models were there at the start, Coach, Coach Brake and Loco, and three are new.
    EXPECT_EQ(StockIndex.GetCount(), 6);
}

TEST_F(WorkspaceCommandsTest, NoToOverwritingLeavesFileTreeAndIndexAsTheyWere)
{
    // Written after the index was loaded, so only the disk can tell that the name is taken. The
    // command asks for "tank", which has to meet "Tank.stk" with letter case aside.
    folder_.Write("Stock/Locos/Tank.stk", "name Old Tank\n");
    const std::string index = IndexText();
    const std::vector<std::string> items = Items(*tree_);
    host_.ExpectMessage("Overwrite?", MessageAnswer::No);

    // An empty path is the answer for a model that was not created.
    EXPECT_TRUE(commands_.NewModel(*tree_, StockCategory, *Find(*tree_, "Loco"), "tank", "").empty());
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "Stock/Locos/Tank.stk"), "name Old Tank\n");
    EXPECT_EQ(IndexText(), index);
    EXPECT_EQ(Items(*tree_), items);
    EXPECT_EQ(StockIndex.FindModel("tank"), nullptr);
}

TEST_F(WorkspaceCommandsTest, NamesThatCouldLeadElsewhereAreRefused)
{
    // The index separates a name from its path with a tab, so a name holding one could not be read
    // back.
    for (const char* name : {"", "a/b", "a\\b", "..", "up..", "tab\there"})
    {
        EXPECT_TRUE(commands_.NewModel(*tree_, StockCategory, *tree_, name, "").empty()) << name;
    }
    // A bad component refuses the whole command, although "Tank" and "Good" would do: the names
    // are checked before anything is written, as the folder listing below shows.
    EXPECT_TRUE(commands_.NewModel(*tree_, StockCategory, *tree_, "Tank", "Good\n../Bad\n").empty());
    // Six bad names and one bad component, one beep each.
    EXPECT_EQ(host_.Beeps(), 7);
    EXPECT_EQ(FolderContents(folder_.Path() / "Stock"),
              (std::vector<std::string>{"Coaches", "Coaches/coach.stk", "Locos", "Locos/loco.stk"}));
}

TEST_F(WorkspaceCommandsTest, NewInTheLibraryFolderItselfListsTheModelAtTheTop)
{
    const std::string index = IndexText();
    // Clicking the root means the library folder itself. The model belongs to no subfolder, so its
    // line goes ahead of the first NODE block instead of into one.
    ASSERT_FALSE(commands_.NewModel(*tree_, StockCategory, *tree_, "Top", "").empty());
    const std::string path = Stored("Stock") + "\\Top.stk";
    EXPECT_EQ(IndexText(), "Top\t" + path + "\n" + index);
    StockIndex.Load();
    ASSERT_NE(StockIndex.FindModel("Top"), nullptr);
    EXPECT_EQ(StockIndex.FindModel("Top")->GetPath(), path);
}

// A "#" before a name in the index marks a hidden model: a model whose own
// name begins with "#" is written so that it reads back shown, by its name.
TEST_F(WorkspaceCommandsTest, AModelNamedWithALeadingHashIsListedShownAfterARestart)
{
    ASSERT_FALSE(
        commands_.NewModel(*tree_, StockCategory, *Find(*tree_, "Loco"), "#5 Tank", "#6 Tender\n").empty());

    // Reading the index file again is the point of this test, since the entries made in memory
    // would not show how the "#" was written.
    StockIndex.Load();
    for (const char* name : {"#5 Tank", "#6 Tender"})
    {
        SCOPED_TRACE(name);
        const cLibraryEntry* entry = StockIndex.FindModel(name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetName(), name);
        EXPECT_EQ(entry->hidden, 0);
        // The component shares the file of the main model, so both entries give the same path.
        EXPECT_EQ(entry->GetPath(), Stored("Stock/Locos") + "\\#5 Tank.stk");
    }
    // "#" sorts before the letters, which puts both new models ahead of Loco.
    EXPECT_EQ(Items(*BuildIndexTree("Stock", StockIndex)),
              (std::vector<std::string>{"\\Coaches", " Coach", " Coach Brake", "\\Locos", " #5 Tank",
                                        " #6 Tender", " Loco"}));
}

TEST_F(WorkspaceCommandsTest, DeleteTakesEveryModelOfTheFileOutOfTreeAndIndex)
{
    host_.ExpectMessage("Delete: " + Stored("Stock/Coaches/coach.stk") + "?", MessageAnswer::Yes);
    // The second model of the file is clicked, yet Coach goes too, because the two live in the one
    // file that is deleted.
    EXPECT_TRUE(commands_.DeleteModel(*tree_, StockCategory, *Find(*tree_, "Coach Brake")));

    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "Stock/Coaches/coach.stk"));
    // The emptied folder keeps its item in the tree and its NODE block in the index.
    EXPECT_EQ(Items(*tree_), (std::vector<std::string>{"\\Coaches", "\\Locos", " Loco"}));
    EXPECT_EQ(IndexText(), "NODE\n" + Stored("Stock/Coaches") + "\nEnd NODE\nNODE\n" + Stored("Stock/Locos") +
                               "\nLoco\t" + Stored("Stock/Locos/loco.stk") + "\nEnd NODE\n");
    EXPECT_EQ(StockIndex.FindModel("Coach"), nullptr);

    // A folder only beeps; No leaves the file.
    EXPECT_FALSE(commands_.DeleteModel(*tree_, StockCategory, *Find(*tree_, "Loco")->Parent()));
    EXPECT_EQ(host_.Beeps(), 1);
    host_.ExpectMessage("Delete: ", MessageAnswer::No);
    EXPECT_FALSE(commands_.DeleteModel(*tree_, StockCategory, *Find(*tree_, "Loco")));
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "Stock/Locos/loco.stk"));
}

TEST_F(WorkspaceCommandsTest, NewSignalWritesTheTemplateIntoTheTypeFolderAndNoIndex)
{
    folder_.Write("signals/Main/Home/dist.sig", "name Distant\n");
    SignalTypeList.Load();
    // The signal tree is moved out of the temporary workspace, which takes the other trees with it
    // when it goes.
    std::unique_ptr<TreeItem> signals = std::move(BuildWorkspace()[SignalsCategory]);
    const std::string stockIndex = IndexText();
    // The folder above the one holding the model is found through it.
    TreeItem* main = Find(*signals, "Distant")->Parent()->Parent();
    ASSERT_EQ(main->DisplayText(), "\\Main");

    // A folder "Home" already stands in Main; the model "Home" becomes Home.sig beside it. The
    // component list is not used for signals.
    const std::filesystem::path file =
        commands_.NewModel(*signals, SignalsCategory, *main, "Home", "Ignored");
    EXPECT_EQ(file, folder_.Path() / "signals/Main/Home.sig");
    // The name fills both the NAME and the Description line.
    EXPECT_EQ(ReadWholeFile(file),
              "NAME\tHome\nCredit\t\nDescription\tHome\nSET Stop\nSET Distant\nCLEAR Junction\n"
              "CLEAR Junction2\nSET AWS\nCLEAR Cab\nCLEAR Four\nCLEAR Semaphore\n"
              "CLEAR Repeater\nCLEAR Shunt\n");
    EXPECT_EQ(IndexText(), stockIndex);
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "Scenery Index"));
    // The new item opens its file and can be deleted again.
    TreeItem* added = Find(*signals, "Home");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ItemModelPath(*added), Stored("signals/Main/Home.sig"));
    host_.ExpectMessage("Delete: ", MessageAnswer::Yes);
    EXPECT_TRUE(commands_.DeleteModel(*signals, SignalsCategory, *added));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(WorkspaceCommandsTest, RebuildBuildsAsideAndSwapsOnTheCallingThread)
{
    folder_.Write("Stock/Locos/late.stk", "name Late\n");
    cLibraryEntry* before = StockIndex.FindModel("Loco");

    // These three are declared before the rebuild, so they outlive it: the callback refers to
    // them, and locals are destroyed in reverse order, also when an ASSERT leaves the test early.
    std::mutex mutex;
    std::condition_variable wake;
    bool ready = false;
    cIndexRebuild rebuild;
    ASSERT_TRUE(rebuild.Start(LibraryKind::Stock,
                              [&]
                              {
                                  std::lock_guard lock(mutex);
                                  ready = true;
                                  wake.notify_one();
                              }));
    // One rebuild at a time: a second Start is refused while the first is under way.
    EXPECT_FALSE(rebuild.Start(LibraryKind::Stock, [] {}));
    // Until the swap the old index answers.
    EXPECT_EQ(StockIndex.FindModel("Loco"), before);
    {
        std::unique_lock lock(mutex);
        // The predicate covers a callback that ran before the wait began; a bare wait would miss
        // its notification and sit out the full minute.
        ASSERT_TRUE(wake.wait_for(lock, std::chrono::seconds(60), [&] { return ready; }));
    }
    // Finish is what puts the new index in place and hands over the matching tree. Pointers taken
    // from the index before it, such as "before", no longer equal what FindModel returns.
    std::unique_ptr<TreeItem> fresh = rebuild.Finish();
    EXPECT_FALSE(rebuild.IsBusy());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Items(*fresh),
              (std::vector<std::string>{"\\Coaches", " Coach", " Coach Brake", "\\Locos", " Late", " Loco"}));
    ASSERT_NE(StockIndex.FindModel("Late"), nullptr);
    EXPECT_NE(StockIndex.FindModel("Loco"), before);
    // The old entries stay alive for whoever still points at them.
    EXPECT_EQ(before->GetName(), "Loco");
    EXPECT_NE(IndexText().find("Late\t"), std::string::npos);
}
