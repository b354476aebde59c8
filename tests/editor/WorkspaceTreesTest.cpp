/*
 * Checks the trees shown in the workspace: the order and display text of items, the marking of
 * names used twice, and the nesting of folders. Files are written to a temporary library and
 * loaded into the process-wide indexes or the signal list, then BuildWorkspace turns them into one
 * tree for each category. The trees are compared as rows of text, which show only what is
 * expanded, so ExpandAll has to run before Rows for a full picture.
 */
#include "editor/WorkspaceTrees.h"

#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// "text" for each row shown, indented by depth, "!" for a duplicate.
std::vector<std::string> Rows(TreeItem& root)
{
    std::vector<std::string> rows;
    // The root is a row too, at depth 0, so its children are indented by one space.
    for (const TreeItem::Row& row : root.VisibleRows())
        rows.push_back(std::string(static_cast<std::size_t>(row.depth), ' ') + row.item->DisplayText() +
                       (row.item->duplicate ? "!" : ""));
    return rows;
}

void ExpandAll(TreeItem* item)
{
    // Siblings are walked in the loop and children by recursion; called on a root, this opens the
    // whole tree.
    for (; item != nullptr; item = item->NextSibling())
    {
        item->expanded = true;
        ExpandAll(item->FirstChild());
    }
}

} // namespace

TEST(TreeItemTest, ChildrenKeepByteOrderAndEqualTextsGoLast)
{
    TreeItem root("root");
    root.expanded = true;
    for (const char* text : {"b", "B", "a", "b"})
        root.InsertChild(std::make_unique<TreeItem>(text));
    // Upper case comes before lower case in byte order, hence "B" ahead of "a".
    EXPECT_EQ(Rows(root), (std::vector<std::string>{"root", " B", " a", " b", " b"}));
    // Only the part from the last backslash on is shown, and that backslash marks the item as a
    // folder.
    EXPECT_EQ(TreeItem("\\Stock\\Wagons").DisplayText(), "\\Wagons");
    EXPECT_EQ(TreeItem("\\Stock").DisplayText(), "\\Stock");
}

class WorkspaceTreesTest : public LibraryFixture
{
};

TEST_F(WorkspaceTreesTest, OneNameInTwoStockFoldersIsMarkedWithItsFolders)
{
    folder_.Write("Stock/Coaches/c.stk", "name Wagon\r\n[end]\r\nname Coach\r\n[end]\r\n");
    // A hidden model still gets its place in the tree and still counts as a duplicate.
    folder_.Write("Stock/Wagons/Open/w.stk", "name Wagon\r\nhide\r\n[end]\r\n");
    folder_.Write("Stock/Wagons/v.stk", "name Van\r\n[end]\r\n");
    folder_.Write("Scenery/hut.stc", "name Wagon\r\n[end]\r\n");
    // Each index is loaded on its own, and BuildWorkspace works from what they hold, so both loads
    // come first.
    StockIndex.Load();
    SceneryIndex.Load();

    WorkspaceTrees trees = BuildWorkspace();
    ExpandAll(trees[StockCategory].get());
    // The mark climbs from each Wagon through its folders to the root, so a closed folder shows
    // that it holds a duplicate. Van comes before "\\Open" because "V" sorts before the backslash
    // in byte order; a name in lower case would come after the folder.
    EXPECT_EQ(Rows(*trees[StockCategory]), (std::vector<std::string>{
                                               "Stock!",
                                               " \\Coaches!",
                                               "  Coach",
                                               "  Wagon!",
                                               " \\Wagons!",
                                               "  Van",
                                               "  \\Open!",
                                               "   Wagon!",
                                           }));
    const TreeItem* hidden = trees[StockCategory]->FindLeaf("Wagon");
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(std::holds_alternative<cLibraryEntry*>(hidden->GetRecord()));
    // The scenery model of that name is no twin of the stock ones.
    ExpandAll(trees[SceneryCategory].get());
    EXPECT_EQ(Rows(*trees[SceneryCategory]), (std::vector<std::string>{"Scenery", " Wagon"}));
}

TEST_F(WorkspaceTreesTest, TypeFoldersNestAndAnEmptyOneIsALeaf)
{
    folder_.Write("signals/Home/home.sig", "name Home\r\n");
    // The folder holds a file, but not a signal, so it counts as empty.
    folder_.Write("signals/Empty/readme.txt", "");
    folder_.Write("signals/dist.sig", "name Distant\r\n");
    SignalTypeList.Load();

    WorkspaceTrees trees = BuildWorkspace();
    TreeItem& signals = *trees[SignalsCategory];
    ExpandAll(&signals);
    // Here the folder "signals" has a row of its own below the root, whereas the root of a stock
    // tree stands for the library folder itself.
    EXPECT_EQ(Rows(signals), (std::vector<std::string>{
                                 "Signals",
                                 " \\signals",
                                 "  Distant",
                                 "  \\Empty",
                                 "  \\Home",
                                 "   Home",
                             }));
    const TreeItem* empty = signals.FindLeaf("\\Empty");
    ASSERT_NE(empty, nullptr);
    // Having no children, the item is no folder to the tree in spite of its backslash, and it has
    // no model to open either.
    EXPECT_FALSE(empty->IsFolder());
    EXPECT_FALSE(empty->HasRecord());
}
