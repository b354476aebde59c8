/*
 * Checks a single map cell: its chain of nodes, its separate lists of scenery and trees, its
 * label, and the record that carries cells in a layout file. Most tests use cells on their own and
 * pass a null document; a temporary document comes in where type names or neighbouring cells
 * matter. Helpers turn the linked chains into vectors so that order can be compared, and Store and
 * Load send a cell through an archive in memory. Reading depends on the global layout version, and
 * freeing nodes on the global bulk delete flag, so scoped objects hold both.
 */
#include "app/Cell.h"

#include "app/TrackDoc.h"
#include "network/Node.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "terrain/TreeItem.h"
#include "tests/app/CellMapSupport.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The type is the raw number of a scenery type. With TreeFlag set, AddScenery files the item as a
// tree of that kind instead, or of the generic kind if there is no such kind.
std::unique_ptr<cSceneryItem> Item(std::uint16_t type, float x, float y, float angle = 0.0f,
                                   std::uint8_t flags = 0)
{
    auto item = std::make_unique<cSceneryItem>(type);
    item->SetPosition(x, y, 0.5f);
    item->SetAngle(angle);
    item->SetFlags(flags);
    return item;
}

// Lists the chain from its head, which is the node added last. The walk ends only at a null link,
// so a chain closed into a ring would never return.
std::vector<cNode*> Nodes(const cCell& cell)
{
    std::vector<cNode*> nodes;
    for (cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
    {
        nodes.push_back(node);
    }
    return nodes;
}

std::vector<std::uint16_t> SceneryTypes(const cCell& cell)
{
    std::vector<std::uint16_t> types;
    for (const cSceneryItem* item = cell.GetFirstScenery(); item != nullptr; item = item->GetNext())
    {
        types.push_back(item->GetTypeId());
    }
    return types;
}

std::vector<int> TreeKinds(const cCell& cell)
{
    std::vector<int> kinds;
    for (const cTreeItem* tree = cell.GetFirstTree(); tree != nullptr; tree = tree->GetNext())
    {
        kinds.push_back(tree->GetKind());
    }
    return kinds;
}

class CellTest : public ::testing::Test
{
protected:
    // The cells are freed here by hand because members are destroyed only after this body, when
    // the bulk delete has already ended.
    ~CellTest() override
    {
        ScopedBulkDelete bulk;
        cells_.clear();
    }

    // Each cell has its own allocation, so a reference stays good when the vector grows.
    cCell& NewCell()
    {
        cells_.push_back(std::make_unique<cCell>());
        return *cells_.back();
    }
    // The cell holds the node from here on and it is freed with the cell; a test must not delete
    // it.
    static cNode* AddNode(cCell& cell, float x, float y)
    {
        auto* node = new cNode(nullptr, x, y);
        cell.AddNode(node);
        return node;
    }
    static std::string Store(cCell& cell)
    {
        platform::Archive archive = platform::Archive::StoreToMemory();
        cell.Serialize(archive, nullptr);
        return archive.Bytes();
    }
    static void Load(cCell& cell, const std::string& bytes)
    {
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
        cell.Serialize(archive, nullptr);
        // The record has to be used up to its last byte; a wrong field size would leave some over.
        EXPECT_EQ(archive.BytesLeft(), 0u);
    }

    platform::ScriptedHost host_;
    ScopedLayoutVersion version_{CurrentLayoutFileVersion};
    std::vector<std::unique_ptr<cCell>> cells_;
};

TEST_F(CellTest, ANodeAlreadyInTheChainOnlyBeeps)
{
    cCell& cell = NewCell();
    cNode* a = AddNode(cell, 1, 1);
    cNode* b = AddNode(cell, 2, 2);
    cNode* c = AddNode(cell, 3, 3);
    ASSERT_EQ(Nodes(cell), (std::vector<cNode*>{c, b, a}));

    // c is the head and a the tail. The tail's own link is null, so a null link does not show that
    // a node is free to be added.
    cell.AddNode(c);
    cell.AddNode(a); // would close the chain into a loop
    EXPECT_EQ(host_.Beeps(), 2);
    EXPECT_EQ(Nodes(cell), (std::vector<cNode*>{c, b, a}));
}

TEST_F(CellTest, UnlinkingTakesANodeFromAnyPlaceAndLeavesOtherCellsNodesAlone)
{
    for (int position = 0; position < 3; ++position)
    {
        cCell& cell = NewCell();
        // A braced list is evaluated left to right, so the node at 1 is added last and heads the
        // chain; after the reversal nodes[0] is the head.
        std::vector<cNode*> nodes = {AddNode(cell, 3, 3), AddNode(cell, 2, 2), AddNode(cell, 1, 1)};
        std::reverse(nodes.begin(), nodes.end());
        cNode* node = nodes[position];
        EXPECT_TRUE(cell.UnlinkNode(node));
        EXPECT_EQ(node->GetNextInCell(), nullptr);
        nodes.erase(nodes.begin() + position);
        EXPECT_EQ(Nodes(cell), nodes);
        // Once unlinked, the node belongs to no cell; a new cell takes it so that it is freed with
        // the others.
        NewCell().AddNode(node);
    }

    cCell& other = NewCell();
    cNode* first = AddNode(other, 5, 5);
    AddNode(other, 6, 6);
    cNode* foreign = other.GetFirstNode();
    EXPECT_FALSE(NewCell().UnlinkNode(foreign));
    // A refused unlink must not clear the link, or the other cell would lose the rest of its
    // chain.
    EXPECT_EQ(foreign->GetNextInCell(), first);
}

TEST_F(CellTest, ADeletedNodeLeavesTheChainForTheDocument)
{
    auto document = cTrackDoc::MakeTemporary();
    cCell& cell = NewCell();
    cNode* kept = AddNode(cell, 1, 1);
    cNode* deleted = AddNode(cell, 2, 2);
    AddNode(cell, 3, 3);
    cell.DeleteNode(*document, deleted);
    EXPECT_EQ(Nodes(cell).size(), 2u);
    EXPECT_EQ(Nodes(cell).back(), kept);
    // The document is freed by hand because bulk, declared later, would otherwise be gone before
    // it at the end of the scope.
    ScopedBulkDelete bulk;
    document.reset();
}

TEST_F(CellTest, EmptinessCountsNodesLabelsAndOrdinaryScenery)
{
    struct Case
    {
        const char* name;
        void (*fill)(cCell&);
        bool empty;
        bool content;
    };
    // IsEmpty and HasContent are not opposites: a tree or a to-do mark is content, yet leaves the
    // cell empty.
    const Case cases[] = {
        {"nothing", [](cCell&) {}, true, false},
        {"label", [](cCell& c) { c.SetLabel("Ashcombe"); }, false, true},
        // A text of nothing, or one that ends at once at a 0 byte, is no label.
        {"label of nothing", [](cCell& c) { c.SetLabel(std::string(1, '\0')); }, true, false},
        {"node", [](cCell& c) { c.AddNode(new cNode(nullptr, 1, 1)); }, false, true},
        {"scenery", [](cCell& c) { c.AddScenery(Item(1, 1, 1)); }, false, true},
        {"tree", [](cCell& c) { c.AddTree(std::make_unique<cTreeItem>(1)); }, true, true},
        {"to-do mark", [](cCell& c) { c.SetToDoMark(true); }, true, true},
    };
    for (const Case& test : cases)
    {
        cCell& cell = NewCell();
        test.fill(cell);
        EXPECT_EQ(cell.IsEmpty(), test.empty) << test.name;
        EXPECT_EQ(cell.HasContent(), test.content) << test.name;
    }
}

TEST_F(CellTest, SceneryAndTreesGoInBehindTheFirst)
{
    cCell& cell = NewCell();
    cell.AddScenery(Item(1, 0, 0));
    cell.AddScenery(Item(2, 0, 0));
    cell.AddScenery(Item(3, 0, 0));
    cell.AddScenery(Item(7, 4, 5, 0, cSceneryItem::TreeFlag));
    // No tree kind: kept as the generic kind.
    cell.AddScenery(Item(200, 4, 5, 0, cSceneryItem::TreeFlag));
    cell.AddTree(std::make_unique<cTreeItem>(8));
    // New items go in second place: 1, then 1 2, then 1 3 2. The trees run 7, then 7 and the
    // generic kind, then 8 between them.
    EXPECT_EQ(SceneryTypes(cell), (std::vector<std::uint16_t>{1, 3, 2}));
    EXPECT_EQ(TreeKinds(cell), (std::vector<int>{7, 8, cTreeItem::GenericKind}));
    EXPECT_FLOAT_EQ(cell.GetFirstTree()->GetX(), 4.0f);

    cSceneryItem* middle = cell.GetFirstScenery()->GetNext();
    std::unique_ptr<cSceneryItem> removed = cell.RemoveScenery(middle);
    EXPECT_EQ(removed.get(), middle);
    EXPECT_EQ(removed->GetNext(), nullptr);
    // The item is still owned by removed, so the pointer is valid; it is just no longer in the
    // chain, and null comes back.
    EXPECT_EQ(cell.RemoveScenery(middle), nullptr);
    EXPECT_EQ(SceneryTypes(cell), (std::vector<std::uint16_t>{1, 2}));
    cell.RemoveScenery(cell.GetFirstScenery());
    EXPECT_EQ(SceneryTypes(cell), (std::vector<std::uint16_t>{2}));

    cell.ClearScenery();
    EXPECT_EQ(cell.GetFirstScenery(), nullptr);
    EXPECT_EQ(cell.GetFirstTree(), nullptr);
}

TEST_F(CellTest, ScenerySearchesMeasureFromTheRightPlace)
{
    auto document = cTrackDoc::MakeTemporary();
    const auto barn = static_cast<std::uint16_t>(document->GetSceneryTypeTable()->FindOrAdd("Barn"));
    cCell& cell = NewCell();
    cell.AddScenery(Item(barn, 50.0f, 50.0f, 0.0f));
    cell.AddScenery(Item(barn, 80.0f, 50.0f, 1.0f));

    // From the front, an item at angle 0 is measured from 5 units below it.
    EXPECT_EQ(cell.FindSceneryNear(50.0f, 45.0f, true, 0.5f), cell.GetFirstScenery());
    EXPECT_EQ(cell.FindSceneryNear(50.0f, 45.0f, false, 0.5f), nullptr);
    EXPECT_EQ(cell.FindSceneryNear(50.0f, 50.0f, false, 0.0f), nullptr); // strictly below the distance

    cSceneryItem* second = cell.GetFirstScenery()->GetNext();
    // Position and angle may each be off a little: 0.05 still matches and 0.15 does not. The name
    // must match in case as well.
    EXPECT_EQ(cell.FindSceneryAt(80.05f, 50.0f, 1.05f, "Barn", *document), second);
    EXPECT_EQ(cell.FindSceneryAt(80.0f, 50.0f, 1.0f, "barn", *document), nullptr);
    EXPECT_EQ(cell.FindSceneryAt(80.0f, 50.0f, 1.15f, "Barn", *document), nullptr);
    EXPECT_EQ(cell.FindSceneryAt(80.15f, 50.0f, 1.0f, "Barn", *document), nullptr);
}

TEST_F(CellTest, RemappingGivesOrdinaryItemsTheTypeTheNameMapNames)
{
    auto document = cTrackDoc::MakeTemporary();
    cSceneryTypeTable& table = *document->GetSceneryTypeTable();
    const auto barn = static_cast<std::uint16_t>(table.FindOrAdd("Barn"));
    const auto shed = static_cast<std::uint16_t>(table.FindOrAdd("Shed"));
    cCell& cell = NewCell();
    cell.AddScenery(Item(shed, 0, 0));
    cell.AddScenery(Item(barn, 0, 0, 0, cSceneryItem::PartnerEndFlag));
    cell.AddScenery(Item(barn, 0, 0));

    // One rule per line, the old name before the > and the new name after it. Case does not matter
    // and the spaces around the new name are dropped. The barn with PartnerEndFlag, last in the
    // chain, keeps its type.
    cell.RemapSceneryTypes(*document, "BARN>  Stone Barn \r\nmill>wheel");
    // Finds the entry the remapping added, as the table ignores case; had the spaces been kept,
    // this would add another entry and the check would fail.
    const auto stoneBarn = static_cast<std::uint16_t>(table.FindOrAdd("stone barn"));
    EXPECT_EQ(SceneryTypes(cell), (std::vector<std::uint16_t>{shed, stoneBarn, barn}));
}

TEST_F(CellTest, TheRecordRoundTripKeepsNodesLabelAndScenery)
{
    cCell& cell = NewCell();
    AddNode(cell, 10.5f, 20.5f);
    AddNode(cell, 11.5f, 21.5f);
    cell.SetLabel("Platform 1");
    cell.AddScenery(Item(4, 12.0f, 13.0f, 0.25f, 0x10));
    cell.AddScenery(Item(5, 14.0f, 15.0f, 0.5f));
    cell.AddTree(std::make_unique<cTreeItem>(1)); // trees travel in their own pass

    cCell& loaded = NewCell();
    Load(loaded, Store(cell));
    ASSERT_EQ(Nodes(loaded).size(), 2u);
    // AddNode puts nodes in front, but loading must keep the stored order, so the node added last
    // is still first.
    EXPECT_FLOAT_EQ(loaded.GetFirstNode()->GetX(), 11.5f);
    EXPECT_FLOAT_EQ(loaded.GetFirstNode()->GetNextInCell()->GetY(), 20.5f);
    EXPECT_EQ(loaded.GetLabel(), "Platform 1");
    EXPECT_EQ(SceneryTypes(loaded), (std::vector<std::uint16_t>{4, 5}));
    EXPECT_EQ(loaded.GetFirstScenery()->GetFlags(), 0x10);
    EXPECT_FLOAT_EQ(loaded.GetFirstScenery()->GetNext()->GetAngle(), 0.5f);
    EXPECT_EQ(loaded.GetFirstTree(), nullptr);
    EXPECT_EQ(Store(loaded), Store(cell));
}

TEST_F(CellTest, OlderRecordsAndFlaggedRecordsAreRead)
{
    struct Case
    {
        const char* name;
        std::int16_t version;
        std::vector<std::uint8_t> head; // the bytes before the label
        bool badFile;
    };
    // Version 1 is below both limits and so has two extra bytes; its node byte of 0 means no node
    // follows, in spite of the flag.
    const Case cases[] = {
        {"current", 132, {cCell::LabelFollows}, false},
        {"below 12: one more byte", 11, {cCell::LabelFollows, 0x55}, false},
        {"below 2: node byte", 1, {cCell::LabelFollows | cCell::NodesFollow, 0x00, 0x00}, false},
        {"bad file flag", 132, {cCell::LabelFollows | cCell::BadFileFlag}, true},
    };
    for (const Case& test : cases)
    {
        host_.Clear();
        ScopedLayoutVersion version(test.version);
        platform::Archive bytes = platform::Archive::StoreToMemory();
        for (std::uint8_t byte : test.head)
        {
            bytes << byte;
        }
        bytes << "Sidings";
        cCell& cell = NewCell();
        Load(cell, bytes.Bytes());
        EXPECT_EQ(cell.GetLabel(), "Sidings") << test.name;
        EXPECT_EQ(cell.GetFirstNode(), nullptr) << test.name;
        // The bad file flag brings up a message but does not stop the reading: the label is
        // checked in that case too.
        EXPECT_EQ(host_.Messages(),
                  test.badFile ? std::vector<std::string>{"BAD FILE ERROR"} : std::vector<std::string>{})
            << test.name;
    }
}

// A label shows its text up to a 0 byte, and a differential carries no
// more: the cell holds no more than that.
TEST_F(CellTest, ALoadedLabelEndsAtItsFirstZeroByte)
{
    platform::Archive bytes = platform::Archive::StoreToMemory();
    // The length is given because a string made from the bare literal would stop at the 0 byte; 5
    // + 1 + 4 = 10.
    bytes << cCell::LabelFollows << std::string("Goods\0Yard", 10);
    cCell& cell = NewCell();
    Load(cell, bytes.Bytes());

    EXPECT_EQ(cell.GetLabel(), "Goods");
    cCell& goods = NewCell();
    goods.SetLabel("Goods");
    EXPECT_EQ(Store(cell), Store(goods));
}

TEST_F(CellTest, TreeTypeItemsLeaveTheLoadedSceneryChainForTheTreeList)
{
    platform::Archive bytes = platform::Archive::StoreToMemory();
    bytes << cCell::SceneryFollows;
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> chain = {
        {4, cSceneryItem::TreeFlag}, {9, 0}, {5, cSceneryItem::TreeFlag}};
    for (std::size_t i = 0; i < chain.size(); ++i)
    {
        cSceneryItem item(chain[i].first);
        item.SetFlags(chain[i].second);
        item.SerializeItem(bytes);
        // A byte after each item tells whether another follows: 1, 1 and 0 for these three.
        bytes << static_cast<std::uint8_t>(i + 1 < chain.size() ? 1 : 0);
    }
    cCell& cell = NewCell();
    Load(cell, bytes.Bytes());
    EXPECT_EQ(SceneryTypes(cell), std::vector<std::uint16_t>{9});
    EXPECT_EQ(TreeKinds(cell), (std::vector<int>{4, 5}));
    EXPECT_FALSE(cell.IsEmpty());
}

TEST_F(CellTest, ATreeOfTheSceneryChainGoesToTheCellItStandsIn)
{
    // As the tree list would place them on the next load: a tree standing in
    // another cell goes there, one outside the map is dropped.
    platform::Archive bytes = platform::Archive::StoreToMemory();
    bytes << cCell::SceneryFollows;
    // Cells are 10 wide, so x 20005 falls in cell 2000 and 20015 in cell 2001, while 1.0e31 is
    // outside the map.
    const std::vector<std::pair<std::uint16_t, float>> chain = {
        {4, 20005.0f}, {9, 20006.0f}, {5, 20015.0f}, {6, 1.0e31f}};
    for (std::size_t i = 0; i < chain.size(); ++i)
    {
        cSceneryItem item(chain[i].first);
        item.SetPosition(chain[i].second, 20005.0f, 0.0f);
        item.SetFlags(chain[i].first == 9 ? 0 : cSceneryItem::TreeFlag);
        item.SerializeItem(bytes);
        bytes << static_cast<std::uint8_t>(i + 1 < chain.size() ? 1 : 0);
    }
    auto document = cTrackDoc::MakeTemporary();
    cCell& cell = *document->GetCellByIndex(2000, 2000, true);
    platform::Archive archive = platform::Archive::LoadFromMemory(bytes.Bytes());
    // Load would pass a null document, and this test needs the real one so that a tree can reach
    // the neighbouring cell.
    cell.Serialize(archive, document.get());

    EXPECT_EQ(SceneryTypes(cell), std::vector<std::uint16_t>{9});
    EXPECT_EQ(TreeKinds(cell), std::vector<int>{4});
    EXPECT_EQ(TreeKinds(*document->GetCellByIndex(2001, 2000, true)), std::vector<int>{5});
}

TEST_F(CellTest, ARecordAddsToWhatTheCellHolds)
{
    cCell& source = NewCell();
    AddNode(source, 2, 2);
    AddNode(source, 1, 1);
    source.AddScenery(Item(7, 0, 0));
    source.SetLabel("new");

    cCell& cell = NewCell();
    cNode* held = AddNode(cell, 9, 9);
    cell.AddScenery(Item(3, 0, 0));
    cell.SetLabel("old");
    Load(cell, Store(source));

    std::vector<float> xs;
    for (const cNode* node : Nodes(cell))
    {
        xs.push_back(node->GetX());
    }
    // Loaded nodes go behind those held, in stored order, but loaded scenery goes in front: 7
    // before 3. The label is replaced.
    EXPECT_EQ(cell.GetFirstNode(), held);
    EXPECT_EQ(xs, (std::vector<float>{9, 1, 2}));
    EXPECT_EQ(SceneryTypes(cell), (std::vector<std::uint16_t>{7, 3}));
    EXPECT_EQ(cell.GetLabel(), "new");
}

TEST_F(CellTest, ATruncatedRecordRaisesAndLeavesTheCellAsItWas)
{
    cCell& source = NewCell();
    for (int i = 0; i < 3; ++i)
    {
        AddNode(source, 1.0f + i, 1.0f);
    }
    source.SetLabel("whole");
    source.AddScenery(Item(1, 0, 0));
    source.AddScenery(Item(2, 0, 0));
    source.AddScenery(Item(3, 0, 0, 0, cSceneryItem::TreeFlag));
    const std::string bytes = Store(source);

    cCell& cell = NewCell();
    cNode* held = AddNode(cell, 9, 9);
    cell.AddScenery(Item(8, 0, 0));
    cell.SetLabel("before");
    // Every cut from no bytes to one short of the whole. The same cell is used throughout, so
    // anything left behind by one failed read would show in the checks.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes.substr(0, length));
        EXPECT_THROW(cell.Serialize(archive, nullptr), platform::ArchiveError) << length;
        EXPECT_EQ(Nodes(cell), std::vector<cNode*>{held}) << length;
        EXPECT_EQ(held->GetNextInCell(), nullptr);
        EXPECT_EQ(cell.GetLabel(), "before") << length;
        EXPECT_EQ(SceneryTypes(cell), std::vector<std::uint16_t>{8}) << length;
        EXPECT_EQ(cell.GetFirstTree(), nullptr) << length;
    }
    EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(CellTest, AChainLongerThanOneRecordIsSplitAcrossRecords)
{
    // A record takes up to 102 nodes, and an empty chain still needs one record; 205 = 102 + 102 +
    // 1 makes three.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {102, 1}, {103, 2}, {204, 2}, {205, 3}};
    for (const auto& [nodes, records] : cases)
    {
        cCell& cell = NewCell();
        for (int i = 0; i < nodes; ++i)
        {
            AddNode(cell, 1.0f + i, 1.0f);
        }
        EXPECT_EQ(cell.RecordCount(), records) << nodes;
    }

    // Each record ends its node list on its own; together they give back the
    // chain in order.
    cCell& cell = *cells_.back();
    cell.SetLabel("long");
    cCell& loaded = NewCell();
    // All parts go into one cell, which works because a record adds its nodes behind those already
    // there.
    for (int part = 0; part < cell.RecordCount(); ++part)
    {
        platform::Archive archive = platform::Archive::StoreToMemory();
        cell.StoreRecord(archive, nullptr, part);
        Load(loaded, archive.Bytes());
    }
    ASSERT_EQ(Nodes(loaded).size(), 205u);
    std::vector<float> xs, expected;
    for (const cNode* node : Nodes(loaded))
    {
        xs.push_back(node->GetX());
    }
    for (const cNode* node : Nodes(cell))
    {
        expected.push_back(node->GetX());
    }
    EXPECT_EQ(xs, expected);
    EXPECT_EQ(loaded.GetLabel(), "long");
}

TEST_F(CellTest, TheTextExportStartsWithTheLabelAtTheCellCentre)
{
    cCell& cell = NewCell();
    cell.SetLabel("Goods Yard");
    std::string text = "before\n";
    // The text is appended to what the string holds. The centre is index * 10 + 5: 65535 gives
    // 655355 and 0 gives 5.
    cell.ExportText(text, 65535, 0);
    EXPECT_EQ(text, "before\nText\t655355.000000\t5.000000\tGoods Yard\n");
}

} // namespace
