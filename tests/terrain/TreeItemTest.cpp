/*
 * Checks how trees hold their size, how scenery items turn into trees, and how a list of trees is
 * written to and read from an archive. Sizes live in hundredths in 16 bits, and the same two
 * numbers go into the stored record. Writing covers the whole linked list with a kind byte before
 * each tree, while reading takes a single record whose kind has already been consumed.
 */
#include "terrain/TreeItem.h"

#include "app/LayoutGlobals.h"
#include "platform/core/Archive.h"
#include "terrain/SceneryItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// Negative sizes and NaN become 0, and 1000 is held at the largest 16-bit value, 65535 hundredths.
// The float nearest to 655.35 lies slightly below it, so cutting the fraction gives 65534
// hundredths.
TEST(TreeItemTest, SizesAreKeptInHundredthsWithinSixteenBits)
{
    struct Case
    {
        float size;
        float kept;
    };
    // The fraction of a hundredth is cut, not rounded.
    const Case cases[] = {{2.499f, 2.49f},    {2.345f, 2.34f},   {0.004f, 0.0f},
                          {-3.0f, 0.0f},      {655.35f, 655.34f},
                          {1000.0f, 655.35f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& test : cases)
    {
        cTreeItem tree(0);
        tree.SetSize(test.size, test.size);
        // The tolerance is far below one hundredth, so a rounded 2.50 in place of 2.49 would fail.
        EXPECT_NEAR(tree.GetWidth(), test.kept, 1e-4) << test.size;
        EXPECT_NEAR(tree.GetHeight(), test.kept, 1e-4) << test.size;
    }
}

TEST(TreeItemTest, TreeTypeItemsBecomeTreesOfTheirSize)
{
    cSceneryItem item(12);
    item.SetPosition(1.0f, 2.0f, 3.0f);
    item.SetExtra(2.5f, 6.25f, 1.0f);
    EXPECT_EQ(cTreeItem::MakeFromScenery(item), nullptr);

    // The flag alone decides: the same item gave null just before. The first two extra values
    // become the width and height.
    item.SetFlags(cSceneryItem::TreeFlag);
    auto tree = cTreeItem::MakeFromScenery(item);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetKind(), 12);
    EXPECT_FLOAT_EQ(tree->GetZ(), 3.0f);
    EXPECT_FLOAT_EQ(tree->GetWidth(), 2.5f);
    EXPECT_FLOAT_EQ(tree->GetHeight(), 6.25f);

    // A kind byte of 128 would end the layout file's tree section: the tree
    // is kept as the generic kind.
    item.SetType(128);
    tree = cTreeItem::MakeFromScenery(item);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetKind(), cTreeItem::GenericKind);

    EXPECT_FLOAT_EQ(cTreeItem(3).GetWidth(), 1.0f);
    EXPECT_FLOAT_EQ(cTreeItem(3).GetHeight(), 1.0f);
}

TEST(TreeItemTest, StoringWritesTheListWithKindsAndLoadingReadsOneRecord)
{
    cTreeItem first(3);
    first.SetPosition(10.0f, 20.0f, 1.5f);
    first.SetSize(4.0f, 8.5f);
    first.LinkAfter(new cTreeItem(4));

    const int countBefore = LoadedTreeCount;
    platform::Archive store = platform::Archive::StoreToMemory();
    first.Serialize(store);
    platform::Archive expected = platform::Archive::StoreToMemory();
    // Height and width come first.
    expected << std::uint8_t{3} << std::uint16_t{850} << std::uint16_t{400} << 10.0f << 20.0f << 1.5f;
    expected << std::uint8_t{4} << std::uint16_t{100} << std::uint16_t{100} << 0.0f << 0.0f << 0.0f;
    EXPECT_EQ(store.Bytes(), expected.Bytes());

    // The kind byte is dropped because the reader needs it first, to construct the tree.
    platform::Archive load = platform::Archive::LoadFromMemory(store.Bytes().substr(1));
    cTreeItem loaded(3);
    loaded.Serialize(load);
    // A record without its kind is 2 + 2 + 3 * 4 = 16 bytes. Of the 34 bytes stored, 17 remain,
    // which is the whole second tree.
    EXPECT_EQ(load.BytesLeft(), store.Bytes().size() - 1 - 16);
    EXPECT_FLOAT_EQ(loaded.GetHeight(), 8.5f);
    EXPECT_EQ(loaded.GetNext(), nullptr);
    // The rise of 3 matches two trees written and one read.
    EXPECT_EQ(LoadedTreeCount, countBefore + 3);
}

} // namespace
