/*
 * Follows trees from a single record to the billboards drawn for a whole 250 m square in one call.
 * A block is collected from the document, gets a locked buffer, is filled by the worker's step and
 * only then drawn. The block list adds the squares ahead of the camera and retires those out of
 * range in two stages, first to a discard list and then to deletion. The document, view and
 * recording device come from the fixture, so what one step leaves behind is what the next one
 * sees.
 */
#include "terrain/TreeBlock.h"

#include "app/Cell.h"
#include "app/DisplayRanges.h"
#include "app/LayoutGlobals.h"
#include "render/RenderObject.h"
#include "render/TreeBillboards.h"
#include "terrain/SceneryItem.h"
#include "terrain/TreeBlockList.h"
#include "terrain/TreeItem.h"
#include "terrain/draw/TreeBlockDrawing.h"
#include "tests/app/LayoutBytes.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

std::unique_ptr<cTreeItem> Tree(std::uint8_t kind, float x, float y, float width, float height)
{
    auto tree = std::make_unique<cTreeItem>(kind);
    tree->SetPosition(x, y, 0.0f);
    tree->SetSize(width, height);
    return tree;
}

// The blocks are driven by hand here: the view's own worker is never
// started, and the test runs the worker's pass in its place.
class TreeBlockTest : public HeadlessTrackView
{
protected:
    // 20000 is 80 times the block side of 250, so Base is itself a block origin and the offsets
    // below read directly as places within a block: +249.5 is still inside, +250 is the next one.
    static constexpr float Base = 20000.0f;

    // The default kind 3 is one that the drawing leaves as it is, so neither kind nor width
    // changes when the tree is drawn.
    void Plant(float x, float y, std::uint8_t kind = 3)
    {
        document.GetCell(x, y, true)->AddTree(Tree(kind, x, y, 4.0f, 10.0f));
    }
    TreeBlockList& Blocks() { return document.GetTreeBlocks(); }
    // Null means that the list has no block with this origin, which the tests use as proof that
    // one was dropped. The list keeps ownership, so the pointer must not be used after the block
    // is deleted.
    cTreeBlock* BlockAt(float originX, float originY)
    {
        cTreeBlock* found = nullptr;
        Blocks().ForEach(
            [&](cTreeBlock& block)
            {
                if (block.HasOrigin(originX, originY))
                    found = &block;
            });
        return found;
    }
    // A far tree has 24 vertices, which make 8 triangles, so a block is recognised among the
    // recorded draws by its trees times 8: three trees give 24 primitives. The count covers the
    // draws recorded since the list was last cleared.
    std::size_t DrawsOf(int primitives)
    {
        return static_cast<std::size_t>(std::count_if(Device().draws.begin(), Device().draws.end(),
                                                      [primitives](const auto& draw)
                                                      { return draw.primitiveCount == primitives; }));
    }
    // The camera takes its height as the second value, so the layout's y goes in third, behind the
    // fixed 2.0.
    void LookNorthFrom(float x, float y)
    {
        view.SetCamera(x, 2.0f, y, 0.0f, 0.0f, 100.0f);
        view.GetDevice()->UpdateProjection();
    }
};

} // namespace

TEST(TreeRecordTest, TheDrawnFormIsKeptInTheRecord)
{
    struct Case
    {
        std::uint8_t kind;
        float width;
        std::uint8_t drawnKind;
        float drawnWidth;
    };
    // Kinds 1 and 200 both turn into 14 with the width kept. The bush's given width of 9 is
    // ignored: its height of 3 alone yields 1.5.
    const Case cases[] = {
        {3, 4.0f, 3, 4.0f},
        {1, 4.0f, 14, 4.0f},
        {200, 4.0f, 14, 4.0f},
        // A bush is half as wide as it is high.
        {4, 9.0f, 4, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const std::unique_ptr<cTreeItem> tree = Tree(c.kind, 1.0f, 2.0f, c.width, 3.0f);
        // DrawnForm both returns the form and changes the record it is given, so the getters below
        // must be read after this call.
        const TreeBillboards::Tree drawn = TreeBillboards::DrawnForm(*tree);
        EXPECT_EQ(drawn.kind, c.drawnKind);
        EXPECT_FLOAT_EQ(drawn.width, c.drawnWidth);
        EXPECT_EQ(tree->GetKind(), c.drawnKind) << "stored back";
        EXPECT_FLOAT_EQ(tree->GetWidth(), c.drawnWidth);
    }
}

TEST(TreeBillboardTest, FarBillboardsAreTwoCrossedQuadsFromTheKindsFarImage)
{
    struct Case
    {
        std::uint8_t kind;
        float x;
        float uLeft, vTop;
        bool mirrored;
    };
    // Kind 3 takes row 3: (768 + 192) / 2560 = 0.375. Kind 12 takes row 12 - 10 = 2 and moves half
    // the sheet to the right: 704 / 2560 = 0.275. The third case differs from the first only in x,
    // so the mirroring comes from the tree's position.
    const Case cases[] = {
        {3, 1100.0f, 0.3333f, (256.0f * 3 + 192) / 2560, false},
        // From kind 10 on: the right half, the rows starting again.
        {12, 1100.0f, 0.8333f, (256.0f * 2 + 192) / 2560, false},
        {3, 1100.5f, 0.3333f, (256.0f * 3 + 192) / 2560, true},
    };
    const float u32 = 32.0f / 786, v32 = 32.0f / 2560;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " at " << c.x);
        const TreeBillboards::Tree tree{c.x, 1120.0f, 5.0f, 4.0f, 10.0f, c.kind};
        float v[TreeBillboards::FarVerticesPerTree * TreeBillboards::FloatsPerVertex];
        TreeBillboards::EmitFarBillboard(tree, 1000.0f, 1000.0f, v);
        // Eight floats make a vertex: 0 to 2 the position with the height in the middle, 3 to 5
        // the normal, 6 and 7 the texture coordinates.
        const auto at = [&](int vertex, int field)
        { return v[vertex * TreeBillboards::FloatsPerVertex + field]; };
        // Mirroring swaps the two u edges and leaves the corners where they are.
        const float left = c.mirrored ? c.uLeft + u32 : c.uLeft;
        const float right = c.mirrored ? c.uLeft : c.uLeft + u32;

        // The first quad runs north-south through the tree, facing east.
        EXPECT_NEAR(at(0, 0), c.x - 1000.0f, 1e-4f);
        // The tree stands at 1120 - 1000 = 120 and is 4 wide, so the quad runs from 118 to 122.
        // Its height goes from the ground at 5 to 5 + 10 = 15.
        EXPECT_NEAR(at(0, 2), 118.0f, 1e-4f);
        EXPECT_FLOAT_EQ(at(0, 1), 5.0f);
        EXPECT_NEAR(at(5, 2), 122.0f, 1e-4f);
        EXPECT_FLOAT_EQ(at(5, 1), 15.0f);
        EXPECT_FLOAT_EQ(at(0, 3), 1.0f);
        EXPECT_FLOAT_EQ(at(0, 4), 0.0f);
        EXPECT_FLOAT_EQ(at(2, 4), 1.0f) << "the top's normal leans up";
        EXPECT_NEAR(at(0, 6), left, 1e-5f);
        EXPECT_NEAR(at(1, 6), right, 1e-5f);
        EXPECT_NEAR(at(2, 7), c.vTop, 1e-6f);
        // Texture rows count downwards, so the bottom vertex 0 has the larger v.
        EXPECT_NEAR(at(0, 7), c.vTop + v32, 1e-6f);
        // The second runs east-west and faces north.
        EXPECT_NEAR(at(6, 0), c.x - 1000.0f - 2.0f, 1e-4f);
        EXPECT_NEAR(at(6, 2), 120.0f, 1e-4f);
        EXPECT_NEAR(at(6, 5), 1.0f, 1e-6f);
        // The last two are the first two the other way round.
        EXPECT_NEAR(at(12, 2), 122.0f, 1e-4f);
        EXPECT_NEAR(at(18, 0), c.x - 1000.0f + 2.0f, 1e-4f);
    }
}

TEST_F(TreeBlockTest, ABlockIsFilledByTheWorkerAndDrawnInOneCall)
{
    LookNorthFrom(Base, Base);
    Plant(Base + 10, Base + 10);
    Plant(Base + 249.5f, Base + 100);
    Plant(Base + 120, Base + 240, 12);
    // On the next block's edge: not in this square.
    Plant(Base + 250, Base + 100);

    cTreeBlock empty(Base + 1000, Base);
    // Render is tried without any preparation: with no tree in the square it must report false and
    // leave the block without an object.
    EXPECT_FALSE(empty.Render(document, *view.GetDevice(), view.GetRenderOrigin()));
    EXPECT_EQ(empty.GetTreeCount(), 0);
    EXPECT_EQ(empty.GetObject(), nullptr) << "no trees, no buffer";

    cTreeBlock block(Base, Base);
    // Of the four trees planted, three are found. The square includes its lower edges and excludes
    // the upper ones, so the tree at +249.5 counts and the one at +250 does not.
    block.CollectTrees(document);
    EXPECT_EQ(block.GetTreeCount(), 3);
    EXPECT_TRUE(block.NeedsBuffers());
    block.CreateBuffers(*view.GetDevice());
    ASSERT_NE(block.GetObject(), nullptr);
    EXPECT_TRUE(block.IsLocked());
    EXPECT_TRUE(block.NeedsBuild());
    // Three trees of 24 vertices and 2 more make 74 vertices, at 32 bytes each 2368 bytes.
    EXPECT_EQ(block.GetObject()->GetVertexBuffer()->Size(), std::size_t{(3 * 24 + 2) * 32});
    EXPECT_FALSE(block.Render(document, *view.GetDevice(), view.GetRenderOrigin()))
        << "nothing is drawn before the worker filled it";

    block.Build();
    EXPECT_TRUE(block.IsFilled());
    EXPECT_FALSE(block.NeedsBuild());
    const auto* vertices = reinterpret_cast<const float*>(block.GetObject()->GetVertexBuffer()->Data());
    // The first quad runs north-south, so its x is that of the tree without half a width taken
    // off: Base + 10 less the origin Base.
    EXPECT_NEAR(vertices[0], 10.0f, 1e-4f) << "relative to the block's origin";

    // Earlier draws are dropped so that the size below counts this one call.
    Device().draws.clear();
    EXPECT_TRUE(block.Render(document, *view.GetDevice(), view.GetRenderOrigin()));
    EXPECT_FALSE(block.IsLocked());
    EXPECT_EQ(Device().draws.size(), 1u);
    // 24 triangles use 72 of the 74 vertices; the 2 extra ones are not part of the draw.
    EXPECT_EQ(DrawsOf(3 * 8), 1u);
}

TEST_F(TreeBlockTest, TheWorkerAddsBlocksAheadAndTakesOutOneAtATime)
{
    LookNorthFrom(Base + 10, Base + 10);
    // With a range of 500 the block starting at Base + 500 is 490 ahead and gets added. The one at
    // Base - 250 ends at Base, 10 behind the camera, and does not.
    Blocks().SetView({Base + 10, Base + 10, 0.0, 500.0f, true});
    Blocks().UpdateOnWorker();
    EXPECT_NE(BlockAt(Base, Base), nullptr);
    EXPECT_NE(BlockAt(Base, Base + 500), nullptr) << "ahead, at the range";
    EXPECT_NE(BlockAt(Base - 250, Base + 250), nullptr);
    EXPECT_EQ(BlockAt(Base, Base - 250), nullptr) << "nothing behind the camera";
    const std::size_t ahead = Blocks().Count();

    // Out of range: the unlocked ones go one a pass; a locked one stays.
    Plant(Base + 3010, Base + 10);
    Blocks().EnsureAt(Base + 2000, Base);
    Blocks().EnsureAt(Base + 2500, Base);
    Blocks().EnsureAt(Base + 3000, Base);
    cTreeBlock* locked = BlockAt(Base + 3000, Base);
    // The tree planted at +3010 matters here: a block without trees gets no buffer, and so there
    // would be nothing to lock.
    locked->CollectTrees(document);
    locked->CreateBuffers(*view.GetDevice());
    ASSERT_TRUE(locked->IsLocked());
    // Three blocks are out of range. The passes bring the discarded count to 1, then 2, and the
    // third finds only the locked block and leaves it.
    Blocks().UpdateOnWorker();
    EXPECT_EQ(Blocks().DiscardedCount(), 1u);
    Blocks().UpdateOnWorker();
    EXPECT_EQ(Blocks().DiscardedCount(), 2u);
    Blocks().UpdateOnWorker();
    EXPECT_EQ(Blocks().DiscardedCount(), 2u) << "a locked block is kept";
    // Everything added ahead is still there, and of the three far blocks just the locked one.
    EXPECT_EQ(Blocks().Count(), ahead + 1);
    Blocks().DeleteDiscarded();
    EXPECT_EQ(Blocks().DiscardedCount(), 0u);
    // The two blocks deleted so far were never locked, so they go silently; the beep further down
    // belongs to the locked one.
    EXPECT_EQ(host.Beeps(), 0);

    // Once its object went with the device, the locked block goes too, and
    // says so when it is deleted.
    locked->GetObject()->ReleaseBuffers();
    // The pointer could still be used above because the list had kept the block. After the
    // deletion below it is dead, so the last check looks the block up by its origin.
    Blocks().UpdateOnWorker();
    EXPECT_EQ(Blocks().DiscardedCount(), 1u);
    Blocks().DeleteDiscarded();
    EXPECT_EQ(host.Beeps(), 1);
    EXPECT_EQ(BlockAt(Base + 3000, Base), nullptr);
}

TEST_F(TreeBlockTest, PlacingATreeDropsOnlyTheBlockThatHoldsIt)
{
    LookNorthFrom(Base, Base);
    Blocks().EnsureAt(Base, Base);
    Blocks().EnsureAt(Base + 250, Base);
    Blocks().EnsureAt(Base, Base + 250);
    // The point (+260, +10) falls in the square that starts at (+250, 0); its two neighbours must
    // survive.
    document.InvalidateTreeBlock(Base + 260, Base + 10);
    EXPECT_NE(BlockAt(Base, Base), nullptr);
    EXPECT_EQ(BlockAt(Base + 250, Base), nullptr);
    EXPECT_NE(BlockAt(Base, Base + 250), nullptr);

    // The item is made a tree before it is moved, so the move is already that of a tree. It is
    // never added to the document: setting its position is enough to drop the block at (0, +250).
    cSceneryItem item(&document, 3);
    item.SetAsTree(3);
    item.SetPosition(Base + 10, Base + 260, 0.0f);
    EXPECT_EQ(BlockAt(Base, Base + 250), nullptr) << "a tree item moved there";
    EXPECT_NE(BlockAt(Base, Base), nullptr);

    document.ClearTreeBlocks();
    EXPECT_EQ(Blocks().Count(), 0u);
}

TEST_F(TreeBlockTest, TreesOfAMergedLayoutJoinTheBlockBuiltThere)
{
    struct Case
    {
        const char* form;
        int version;
    };
    // Today's tree section, and a layout of the time when trees were scenery
    // items, whose tree comes as an item record with the tree flag.
    for (const Case& form : {Case{"tree section", CurrentLayoutFileVersion},
                             Case{"tree as a scenery item", LayoutVersion::OverlayPlan}})
    {
        SCOPED_TRACE(form.form);
        LayoutBytes file;
        file.version = form.version;
        float treeX = file.trees[0].x;
        float treeY = file.trees[0].y;
        // The older form has no tree section, so that list is emptied and the place to watch is
        // taken from the second loose item.
        if (form.version < LayoutVersion::TreeSection)
        {
            file.trees.clear();
            treeX = file.looseItems[1].x;
            treeY = file.looseItems[1].y;
        }
        const float originX = cTreeBlock::OriginOf(treeX);
        const float originY = cTreeBlock::OriginOf(treeY);
        LookNorthFrom(treeX, treeY - 300.0f);
        // Both cases use the same document, so blocks left by the first must go before the second
        // starts.
        Blocks().Clear();
        Blocks().EnsureAt(originX, originY);
        // This neighbour is the control: the merge must drop the block under the tree and not
        // simply all of them.
        Blocks().EnsureAt(originX + 250.0f, originY);
        BlockAt(originX, originY)->CollectTrees(document);
        // Counted and not taken as 0, because trees merged in the first case are still in the
        // document during the second.
        const int before = BlockAt(originX, originY)->GetTreeCount();

        TemporaryFolder folder;
        ProgramBuild = file.build;
        const bool merged = document.MergeFile(folder.Write("merged.trk3", file.Bytes()).string());
        // What the read of an older file leaves for the tests after this one.
        ProgramBuild = 0;
        LayoutFileVersion = CurrentLayoutFileVersion;
        ResetDisplayRanges();
        // The globals are put back before this check, since a failed ASSERT leaves the test at
        // once and would skip anything after it.
        ASSERT_TRUE(merged) << ::testing::PrintToString(host.Messages());

        EXPECT_EQ(BlockAt(originX, originY), nullptr) << "built again, with the merged trees";
        EXPECT_NE(BlockAt(originX + 250.0f, originY), nullptr);
        // A block of the test's own reads the document directly, so no worker pass is needed to
        // see the merged trees.
        cTreeBlock rebuilt(originX, originY);
        rebuilt.CollectTrees(document);
        EXPECT_GT(rebuilt.GetTreeCount(), before);
    }
}

TEST_F(TreeBlockTest, BlocksWithinABlockOfTheCameraAreLeftToTheNearTrees)
{
    // All five trees fall in the block at (Base, Base + 250), whose centre is at Base + 375. From
    // Base + 135 that is 240 away, less than one block side.
    for (int i = 0; i < 5; ++i)
        Plant(Base + 100 + i, Base + 300 + i);
    // The block's centre 240 m ahead.
    LookNorthFrom(Base + 125, Base + 135);
    Blocks().EnsureAt(Base, Base + 250);
    // Clearing first makes DrawsOf speak of this frame alone.
    const auto frame = [&]
    {
        Device().draws.clear();
        RenderTreeBlocks(document, view, *view.GetDevice());
    };

    // A block can be drawn only in a frame after the worker has filled it, hence a frame on either
    // side of the pass. The first check would otherwise prove nothing, as no block is ever drawn
    // in its first frame.
    frame();
    Blocks().UpdateOnWorker();
    frame();
    EXPECT_EQ(DrawsOf(5 * 8), 0u);
    EXPECT_NE(BlockAt(Base, Base), nullptr) << "the camera's own block is added";

    // 400 m ahead it is made, filled by the worker and drawn.
    LookNorthFrom(Base + 125, Base - 25);
    frame();
    Blocks().UpdateOnWorker();
    frame();
    // Five trees of 8 triangles, in one draw of 40.
    EXPECT_EQ(DrawsOf(5 * 8), 1u);
}
