/*
 * Checks the index of library models: how it is scanned from folders, written to an index file,
 * read back, searched by name and rebuilt. Load reads the index file when a usable one exists, and
 * otherwise scans the folders and writes one, so many tests depend on whether a file was put there
 * before the call. Entries are compared in two views, the flat list of the index and the tree of
 * folder nodes, whose orders differ. Tests of parsing and lookup use an index of their own, while
 * those of Load use the global ones. The last tests follow stored paths back to files on disk.
 */
#include "library/LibraryIndex.h"

#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace
{

// Comparison covers all three fields, so two lists are equal only if names, paths and hidden marks
// agree in the same order.
struct Indexed
{
    std::string name;
    std::string path;
    int hidden;
    bool operator==(const Indexed&) const = default;
};

// Copies the values out, so that a list taken before a second Load can still be compared when the
// index has replaced its entries.
std::vector<Indexed> EntriesOf(const cLibraryIndex& index)
{
    std::vector<Indexed> entries;
    for (const auto& entry : index.GetEntries())
        entries.push_back({entry->GetName(), entry->GetPath(), entry->hidden});
    return entries;
}

// "folder: entry, entry" for every node, depth first, entries in the order
// the folder chain gives them.
std::vector<std::string> TreeOf(const cLibraryNode* node)
{
    std::vector<std::string> lines;
    for (; node != nullptr; node = node->GetNextSibling())
    {
        std::string line = node->GetPath() + ":";
        for (const cLibraryEntry* entry = node->GetFirstEntry(); entry != nullptr;
             entry = entry->GetNextInFolder())
            line += " " + entry->GetName();
        lines.push_back(line);
        // Each level puts two more blanks before the lines of the level below it, so a folder two
        // levels under the root stands behind four.
        for (std::string& child : TreeOf(node->GetFirstChild()))
            lines.push_back("  " + child);
    }
    return lines;
}

class LibraryIndexTest : public LibraryFixture
{
protected:
    std::string IndexText() const { return ReadWholeFile(folder_.Path() / "Stock Index"); }
};

TEST_F(LibraryIndexTest, ScanWritesTheIndexFileAndTheNextStartReadsItBackAlike)
{
    // The main folder holds only sub-folders; mixed-case names; a hidden
    // file and a dot folder are left out; the second root comes last.
    folder_.Write("Stock/Coaches/green.STK",
                  "name Green Coach\r\nlength 100\r\n[end]\r\nname Brake Van\r\nhide\r\n");
    folder_.Write("Stock/Coaches/Old/Red.stk", "name Red Coach # the old livery\n");
    folder_.Write("Stock/locos/Tank.stk", "name Tank\n[end]\nname Tank Tender\ncomponent\n[end]\n");
    folder_.Write("Stock/locos/.Draft.stk", "name Draft\n");
    folder_.Write("Stock/.svn/x.stk", "name Versioned\n");
    folder_.Write("Stock/locos/notes.txt", "name Notes\n");
    folder_.Write("XPL/Stock/Extra.stk", "name Extra\n");

    // No index file exists yet, so this call scans the folders and writes one.
    StockIndex.Load();
    const std::vector<Indexed> scanned = EntriesOf(StockIndex);
    // A folder's sub-folders come before its own files, which puts Red Coach ahead of Green Coach.
    // Both "hide" and "component" give the hidden mark 1.
    const std::vector<Indexed> expected = {
        {"Red Coach", Stored("Stock/Coaches/Old/Red.stk"), 0},
        {"Green Coach", Stored("Stock/Coaches/green.STK"), 0},
        {"Brake Van", Stored("Stock/Coaches/green.STK"), 1},
        {"Tank", Stored("Stock/locos/Tank.stk"), 0},
        {"Tank Tender", Stored("Stock/locos/Tank.stk"), 1},
        {"Extra", Stored("XPL/Stock/Extra.stk"), 0},
    };
    EXPECT_EQ(scanned, expected);
    const std::string coaches = Stored("Stock/Coaches");
    // The two library roots get no NODE of their own, so Extra stands at the top level. Every
    // other folder is a NODE line, its path, its contents and an End NODE, and "#" marks a hidden
    // model.
    EXPECT_EQ(IndexText(), "NODE\n" + coaches + "\nNODE\n" + coaches + "\\Old\nRed Coach\t" +
                               Stored("Stock/Coaches/Old/Red.stk") + "\nEnd NODE\nGreen Coach\t" +
                               Stored("Stock/Coaches/green.STK") + "\n#Brake Van\t" +
                               Stored("Stock/Coaches/green.STK") + "\nEnd NODE\nNODE\n" +
                               Stored("Stock/locos") + "\nTank\t" + Stored("Stock/locos/Tank.stk") +
                               "\n#Tank Tender\t" + Stored("Stock/locos/Tank.stk") + "\nEnd NODE\nExtra\t" +
                               Stored("XPL/Stock/Extra.stk") + "\n");
    const std::vector<std::string> tree = TreeOf(StockIndex.GetRoot());

    // Models added now are not seen: the next start reads the file.
    folder_.Write("Stock/Late.stk", "name Late\n");
    // This time the file written above is read. Late would appear in the list if the folders were
    // scanned again.
    StockIndex.Load();
    EXPECT_EQ(EntriesOf(StockIndex), scanned);
    const std::vector<std::string> readTree = TreeOf(StockIndex.GetRoot());
    ASSERT_EQ(readTree.size(), tree.size());
    // Nodes read from the file and nodes of a scan both carry the folder's
    // stored path.
    EXPECT_EQ(readTree, tree);
    EXPECT_EQ(readTree[0], "Stock: Extra");
    // Within a folder the chain runs against the flat list: Green Coach was indexed first but
    // Brake Van comes first here.
    EXPECT_EQ(readTree[1], "  " + coaches + ": Brake Van Green Coach");
    EXPECT_EQ(tree[2], "    " + coaches + "\\Old: Red Coach");
}

TEST_F(LibraryIndexTest, NameBeginningWithHashIsIndexedKeptApartFromTheHiddenMarkAndRead)
{
    folder_.Write("Stock/tanks.stk", "name #5 Tank # the first\nlength 30\n[end]\n"
                                     "name #6 Tank\nlength 40\nhide\n[end]\n");
    const std::string path = Stored("Stock/tanks.stk");
    const std::vector<Indexed> expected = {{"#5 Tank", path, 0}, {"#6 Tank", path, 1}};

    StockIndex.Load();
    EXPECT_EQ(EntriesOf(StockIndex), expected);
    // A visible name that begins with "#" is written behind a blank, which reading trims off. In
    // "##6 Tank" the first "#" is the hidden mark and the second belongs to the name.
    EXPECT_EQ(IndexText(), " #5 Tank\t" + path + "\n##6 Tank\t" + path + "\n");
    // The next start reads the index file back as it was written.
    StockIndex.Load();
    EXPECT_EQ(EntriesOf(StockIndex), expected);

    // The model reader finds the model under the indexed name.
    cLibraryEntry* tank = StockIndex.FindModel("#6 Tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_FLOAT_EQ(tank->GetLength(), 40 * 0.03048f);
}

TEST_F(LibraryIndexTest, IndexLines)
{
    struct Case
    {
        std::string text;
        std::vector<Indexed> entries;
    };
    // In the last case "Long", the tab and 249 of the 250 x fill the 254 bytes. The last x and
    // "yz" are then read as a line of their own, a name without a path.
    const std::vector<Case> cases = {
        {"#Shunter\t\\lib\\Stock\\Shunter.stk\n", {{"Shunter", "\\lib\\Stock\\Shunter.stk", 1}}},
        // No final line end: the entry comes once.
        {"Coach\t\\lib\\Stock\\coach.stk", {{"Coach", "\\lib\\Stock\\coach.stk", 0}}},
        {" Coach \t \\a b\\c.stk \r\n", {{"Coach", "\\a b\\c.stk", 0}}},
        {"NameOnly\n", {{"NameOnly", "", 0}}},
        {"NODE\n\\lib\\Stock\\A\nOne\tp1\nEnd NODE\nTwo\tp2\n", {{"One", "p1", 0}, {"Two", "p2", 0}}},
        // "End NODE" at the top ends the reading.
        {"One\tp1\nEnd NODE\nTwo\tp2\n", {{"One", "p1", 0}}},
        // A line longer than 254 bytes is read as two.
        {"Long\t" + std::string(250, 'x') + "yz\n", {{"Long", std::string(249, 'x'), 0}, {"xyz", "", 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        cLibraryIndex index(LibraryKind::Stock);
        EXPECT_TRUE(index.ReadIndexText(c.text));
        EXPECT_EQ(EntriesOf(index), c.entries);
    }
}

TEST_F(LibraryIndexTest, FindModelIgnoresCaseAndTheFirstOfTwoNamesWins)
{
    cLibraryIndex index(LibraryKind::Stock);
    // The two names differ only in letter case and stand in separate folders.
    ASSERT_TRUE(
        index.ReadIndexText("NODE\nA\nCoach\t\\a\\first.stk\nEnd NODE\nNODE\nB\ncoach\t\\b\\second.stk\n"
                            "End NODE\n"));
    ASSERT_NE(index.FindModel("COACH"), nullptr);
    EXPECT_EQ(index.FindModel("COACH")->GetPath(), "\\a\\first.stk");
    EXPECT_EQ(index.FindModel("Van"), nullptr);
    // Both stay in their folders.
    EXPECT_EQ(index.GetRoot()->GetFirstChild()->GetFirstEntry()->GetName(), "Coach");
    EXPECT_EQ(index.GetRoot()->GetFirstChild()->GetNextSibling()->GetFirstEntry()->GetName(), "coach");
}

TEST_F(LibraryIndexTest, EveryNameStaysFoundAsTheIndexGrowsAndFilesLeave)
{
    cLibraryIndex index(LibraryKind::Stock);
    // The numbers are spread over three files by their remainder, 100 models in each. Wagon 7 goes
    // to file 1, because 7 % 3 is 1.
    for (int i = 0; i < 300; ++i)
        index.AddModel("", "Wagon " + std::to_string(i), "\\w\\" + std::to_string(i % 3) + ".stk");
    index.AddModel("", "WAGON 7", "\\other.stk");
    for (int i = 0; i < 300; ++i)
        ASSERT_NE(index.FindModel("wagon " + std::to_string(i)), nullptr) << i;
    // The later WAGON 7 does not take over the name while the earlier model is there.
    EXPECT_EQ(index.FindModel("Wagon 7")->GetPath(), "\\w\\1.stk");

    // The models of a deleted file leave; a name it shared is found in the
    // other file's model.
    index.RemoveModelsOf("\\w\\1.stk");
    EXPECT_EQ(index.FindModel("Wagon 4"), nullptr);
    ASSERT_NE(index.FindModel("wagon 7"), nullptr);
    EXPECT_EQ(index.FindModel("wagon 7")->GetPath(), "\\other.stk");
    // 299 % 3 is 2, so this model belongs to a file that stays.
    EXPECT_NE(index.FindModel("Wagon 299"), nullptr);
    // Of 301 models the 100 of file 1 are gone, which leaves 201.
    EXPECT_EQ(index.GetCount(), 201);
}

TEST_F(LibraryIndexTest, ScanFindsNamesAndHiddenMarksWithoutReadingTheModels)
{
    struct Case
    {
        std::string text;
        std::vector<std::pair<std::string, int>> models;
    };
    // The letters "hide" count even inside a texture's name: "Hideaway.bmp" hides its model, while
    // "Hidden.bmp" does not contain them in a row. "name" has to be a word of its own and be
    // followed by a name, and text behind "#" or "//" is dropped.
    const std::vector<Case> cases = {
        {"name Coach\nfill 0 0 0 \"Hideaway.bmp\"\n[end]\n", {{"Coach", 1}}},
        {"name Coach\nfill 0 0 0 \"Hidden.bmp\"\n[end]\n", {{"Coach", 0}}},
        {"name Coach // our best\n", {{"Coach", 0}}},
        {"name Coach# our best\n", {{"Coach", 0}}},
        {"rename Coach\n", {}},
        {"# name Commented\nname Real\n", {{"Real", 0}}},
        {"name A\n[end]\nname B\nhide\n[end]\nNAME C\n", {{"A", 0}, {"B", 1}, {"C", 0}}},
        {"name\n", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::filesystem::remove_all(folder_.Path() / "Stock");
        folder_.Write("Stock/m.stk", c.text);
        cLibraryIndex index(LibraryKind::Stock);
        // The scan is given the program folder and finds Stock below it by itself.
        index.ScanLibrary(folder_.Path());
        std::vector<std::pair<std::string, int>> models;
        for (const auto& entry : index.GetEntries())
            models.emplace_back(entry->GetName(), entry->hidden);
        EXPECT_EQ(models, c.models);
    }
}

TEST_F(LibraryIndexTest, DamagedIndexFileGivesARescan)
{
    folder_.Write("Scenery/Tree.stc", "name Tree\n");
    // The texts hold a null byte, a NODE that is never closed and a NODE without its folder line.
    // The first needs the s suffix, since a plain literal would end at the null byte.
    const std::string damaged[] = {
        "Tree\t\\x\\Tree.stc\nGhost\0\t\\x\n"s,
        "NODE\n\\x\\Folder\nGhost\t\\x\\Ghost.stc\n",
        "NODE\n",
    };
    for (const std::string& text : damaged)
    {
        SCOPED_TRACE(text);
        folder_.Write("Scenery Index", text);
        SceneryIndex.Load();
        // No Ghost may remain: entries read before the damage was met are dropped in favour of the
        // scan.
        EXPECT_EQ(EntriesOf(SceneryIndex), (std::vector<Indexed>{{"Tree", Stored("Scenery/Tree.stc"), 0}}));
        EXPECT_EQ(ReadWholeFile(folder_.Path() / "Scenery Index"),
                  "Tree\t" + Stored("Scenery/Tree.stc") + "\n");
    }

    // Every NODE here is closed properly, so the depth of 100 is all that is unusual. The index is
    // refused for it, and the count of 1 is Tree, found by scanning again.
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "NODE\nf\n";
    for (int i = 0; i < 100; ++i)
        deep += "End NODE\n";
    folder_.Write("Scenery Index", deep);
    SceneryIndex.Load();
    EXPECT_EQ(SceneryIndex.GetCount(), 1);
}

TEST_F(LibraryIndexTest, ScanEntersEveryFolderOnceThroughSymbolicLinks)
{
    folder_.Write("Stock/A/Coach.stk", "name Coach\n");
    // The link leads from inside Stock back to Stock itself. A scan that did not notice a folder
    // it had already entered would go round in it and index Coach repeatedly.
    std::filesystem::create_directory_symlink(folder_.Path() / "Stock", folder_.Path() / "Stock/A/Loop");
    StockIndex.Load();
    EXPECT_EQ(StockIndex.GetCount(), 1);
}

TEST_F(LibraryIndexTest, RebuildKeepsTheOldEntriesUntilTheyAreReleased)
{
    folder_.Write("Stock/Coach.stk", "name Coach\nlength 100\n");
    StockIndex.Load();
    // Stands for a pointer kept by someone else across the rebuild.
    cLibraryEntry* held = StockIndex.FindModel("Coach");
    ASSERT_NE(held, nullptr);

    folder_.Write("Stock/Van.stk", "name Van\n");
    StockIndex.Rebuild();
    EXPECT_EQ(StockIndex.GetCount(), 2);
    // The old entry still exists at this point, so the new one cannot have been given the same
    // address.
    EXPECT_NE(StockIndex.FindModel("Coach"), held);
    // What a train still points at stays readable until the layout goes.
    EXPECT_EQ(held->GetName(), "Coach");
    // The old entry had not been read before the rebuild, so it must still be able to load its
    // model afterwards.
    EXPECT_FLOAT_EQ(held->GetLength(), 100 * 0.03048f);
    // Nothing may use held after this call.
    StockIndex.ReleaseRetired();
    EXPECT_NE(ReadWholeFile(folder_.Path() / "Stock Index").find("Van\t"), std::string::npos);
}

TEST_F(LibraryIndexTest, IndexPathsResolveIgnoringLetterCase)
{
    folder_.Write("Stock/Coaches/Green.stk", "name Green\nlength 200\n");
    // Written by another program: other letter case, a drive letter.
    folder_.Write("Stock Index", "Green\tC:" + Stored("STOCK/coaches/GREEN.STK") + "\n");
    StockIndex.Load();
    cLibraryEntry* green = StockIndex.FindModel("green");
    ASSERT_NE(green, nullptr);
    EXPECT_FLOAT_EQ(green->GetLength(), 200 * 0.03048f);
    EXPECT_TRUE(host_.Messages().empty());
}

// A program folder copied elsewhere keeps index files that name the models of
// the original: they are found in the copy, and nothing of the original is
// read or written, its compiled models and the scripts beside its models
// included. A path that names no library folder finds nothing.
TEST_F(LibraryIndexTest, IndexPathsOfAnotherInstallationResolveInThisLibrary)
{
    TemporaryFolder original;
    original.Write("Stock/Coaches/Green.stk", "name Green\nlength 100\nincludescript \"lights.txt\"\n");
    original.Write("Stock/Coaches/lights.txt", "the original's");
    original.Write("XPL/Scenery/Hut.stc", "name Hut\n");
    const auto stored = [&](const char* relative) { return StoredPathText(original.Path() / relative); };
    // Notes the path and last write time of every file and folder. Comparing two such lists shows
    // anything created, removed or rewritten, while reading is tested by giving the two copies
    // different contents.
    const auto times = [&]
    {
        std::vector<std::pair<std::string, std::filesystem::file_time_type>> seen;
        for (const auto& item : std::filesystem::recursive_directory_iterator(original.Path()))
            seen.emplace_back(item.path().string(), item.last_write_time());
        return seen;
    };
    // Taken once the original is complete and before the library is first loaded, so any later
    // difference comes from the calls under test.
    const auto before = times();

    folder_.Write("Stock/Coaches/Green.stk", "name Green\nlength 200\nincludescript \"lights.txt\"\n");
    folder_.Write("Stock/Coaches/lights.txt", "this library's");
    folder_.Write("XPL/Scenery/Hut.stc", "name Hut\n");
    folder_.Write("Stock Index", "Green\t" + stored("Stock/Coaches/Green.stk") + "\n");
    StockIndex.Load();
    cLibraryEntry* green = StockIndex.FindModel("Green");
    ASSERT_NE(green, nullptr);
    // The original's model has length 100 and the copy's 200, so the value tells which file was
    // read.
    EXPECT_FLOAT_EQ(green->GetLength(), 200 * 0.03048f);
    EXPECT_EQ(green->GetScript(), "this library's");
    // No recorder is set here, so a real cache file is written, and it has to appear beside the
    // copy's model.
    green->CompileModelCache();
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "Stock/Coaches/Green.VRNS"));

    // The part of the path from the library folder onwards, here XPL/Scenery, is looked up again
    // below this program folder.
    EXPECT_EQ(DiskPathOf(stored("XPL/Scenery/Hut.stc")), folder_.Path() / "XPL/Scenery/Hut.stc");
    EXPECT_EQ(DiskPathOf(stored("Stock/Coaches/Missing.stk")), std::filesystem::path());
    EXPECT_EQ(DiskPathOf(stored("Coaches/Green.stk")), std::filesystem::path()) << "no library folder named";
    // The path names Stock but then climbs out of it with "..", and so gives an empty path like
    // the two before it.
    EXPECT_EQ(DiskPathOf(stored("Stock/../../Green.stk")), std::filesystem::path());
    EXPECT_EQ(times(), before);
    EXPECT_TRUE(host_.Messages().empty());
}

} // namespace
