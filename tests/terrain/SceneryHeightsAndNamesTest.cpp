/*
 * Checks how scenery gets its height and its names. Heights come from a node close by, else from
 * the ground, else stay as they were, and the same rule is tried through an item's own
 * UpdateHeight and through the document's pass over all scenery. Names start from a type number,
 * which the document's type table turns into a name that the scenery library may or may not know.
 * The fixture builds the library, the ground and the node that the tests measure against.
 */
#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "terrain/Terrain.h"
#include "terrain/TreeItem.h"
#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

constexpr float Base = 20000.0f;
constexpr float Ground = 3.0f;
constexpr float NodeHeight = 7.0f;
constexpr float Centre = Base + 50.0f;

// Flat ground 3 m high over a 100 m square from (Base, Base), a node 7 m
// high at its centre, and a scenery library of two models.
class SceneryHeightsAndNamesTest : public LibraryFixture
{
protected:
    SceneryHeightsAndNamesTest()
    {
        folder_.Write("Scenery/Set/hut.stc", "name Hut\n");
        folder_.Write("Scenery/Set/barn.stc", "name Barn\n");
        SceneryIndex.Load();
        document_->NewTerrain();
        // The two loops give the four corners of the square; heights can be looked up between them
        // only once they are triangulated.
        for (const float dx : {0.0f, 100.0f})
            for (const float dy : {0.0f, 100.0f})
                document_->GetTerrain()->AddPoint(Base + dx, Base + dy, Ground, cTerrain::UserPoint, "", 0);
        document_->GetTerrain()->Triangulate(false);
        auto* node = new cNode(document_.get(), Centre, Centre);
        node->SetZ(NodeHeight);
        document_->GetCell(Centre, Centre, true)->AddNode(node);
    }

    // The cell owns the item after the move; the pointer returned is only for looking at it and
    // lasts no longer than the document's hold on it.
    cSceneryItem* AddItem(float x, float y, float z, std::uint16_t type = 0)
    {
        auto item = std::make_unique<cSceneryItem>(document_.get(), type);
        item->SetPosition(x, y, z);
        cSceneryItem* added = item.get();
        document_->GetCell(x, y, true)->AddScenery(std::move(item));
        return added;
    }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};

struct HeightCase
{
    const char* name;
    float x, y;
    float expected;
};

// Each thing stands 50 m high before its height is worked out.
constexpr float Before = 50.0f;
// 1.9 and 2.1 lie on either side of the 2 m limit around the node. The last place is 20 m west of
// the ground, so nothing there can change the 50.
constexpr HeightCase HeightCases[] = {
    {"node 1.9 away", Centre + 1.9f, Centre, 7.0f},
    {"node 2.1 away", Centre, Centre + 2.1f, 3.0f},
    {"neither node nor ground", Base - 20.0f, Base, Before},
};

TEST_F(SceneryHeightsAndNamesTest, ItemsAndTreesTakeANodesHeightWithinTwoElseTheGrounds)
{
    for (const HeightCase& c : HeightCases)
    {
        SCOPED_TRACE(c.name);
        cSceneryItem* item = AddItem(c.x, c.y, Before);
        item->UpdateHeight();
        EXPECT_FLOAT_EQ(item->GetZ(), c.expected) << "the item's own edit";

        // UpdateHeight has already set the item right, so it is put back to 50; otherwise the
        // check after the layout's pass would hold even if the pass did nothing.
        item->SetPosition(c.x, c.y, Before);
        auto tree = std::make_unique<cTreeItem>(2);
        tree->SetPosition(c.x, c.y, Before);
        cTreeItem* planted = tree.get();
        document_->GetCell(c.x, c.y, true)->AddTree(std::move(tree));
        document_->RecalculateSceneryElevations();
        EXPECT_FLOAT_EQ(item->GetZ(), c.expected) << "the item in the layout's pass";
        EXPECT_FLOAT_EQ(planted->GetZ(), c.expected) << "the tree in the layout's pass";
    }
}

TEST_F(SceneryHeightsAndNamesTest, WaterKeepsTheHeightItWasGiven)
{
    // This spot is on the 3 m ground, so an item without the water flag would drop from 50 to 3 in
    // both calls.
    cSceneryItem* water = AddItem(Base + 10.0f, Base + 10.0f, Before);
    water->SetFlags(cSceneryItem::WaterFlag);
    water->UpdateHeight();
    document_->RecalculateSceneryElevations();
    EXPECT_FLOAT_EQ(water->GetZ(), Before);
}

TEST_F(SceneryHeightsAndNamesTest, NamesComeFromTheLibraryOrTheTableAndTheChainListsTheLastFirst)
{
    cSceneryTypeTable& table = *document_->GetSceneryTypeTable();
    // Spelt in lower case on purpose: GetTypeNameIn answers with the library's "Hut", while the
    // chain's list below keeps the table's "hut".
    const auto hut = static_cast<std::uint16_t>(table.FindOrAdd("hut"));
    const auto gone = static_cast<std::uint16_t>(table.FindOrAdd("Gone"));
    const auto barn = static_cast<std::uint16_t>(table.FindOrAdd("Barn"));

    cSceneryItem first(document_.get(), hut);
    EXPECT_EQ(first.GetTypeNameIn(&table), "Hut");
    EXPECT_EQ(first.GetTypeNameIn(nullptr), "");
    first.SetType(gone);
    EXPECT_EQ(first.GetTypeNameIn(&table), "") << "the table names it, the library does not";
    EXPECT_EQ(first.GetTypeName(*document_), "Gone");

    // The chain as the link's dialog lists it: the last item first.
    first.SetType(hut);
    first.LinkAfter(new cSceneryItem(document_.get(), barn));
    // Linked behind the barn, which makes the chain hut, barn, gone; the list reads it backwards,
    // with a line break between names and none at the end.
    first.GetNext()->LinkAfter(new cSceneryItem(document_.get(), gone));
    EXPECT_EQ(first.GetChainTypeNames(*document_), "Gone\nBarn\nhut");
    // Asked of the last item, the list holds that item alone: it covers the chain from the item
    // onward, not the ones ahead of it.
    EXPECT_EQ(first.GetNext()->GetNext()->GetChainTypeNames(*document_), "Gone");
}

} // namespace
