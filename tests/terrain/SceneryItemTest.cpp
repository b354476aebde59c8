/*
 * Pins down the bytes of a scenery item's record and the handling of chains of items.
 * SerializeItem reads or writes one record, while Serialize adds a continuation byte after each
 * record and follows the chain. Expected bytes are written by hand into a second archive and
 * compared whole, so a change in field order or width shows up. The reader takes the layout
 * version and the merging state from globals, which a test sets before loading and has to put back
 * for the tests that follow.
 */
#include "terrain/SceneryItem.h"

#include "app/LayoutGlobals.h"
#include "app/LayoutVersion.h"
#include "platform/core/Archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

TEST(SceneryItemTest, TheItemRecordIsTypeFlagsSixFloatsAndAngle)
{
    cSceneryItem item(0x1234);
    item.SetFlags(cSceneryItem::PartnerEndFlag);
    item.SetPosition(1.0f, 2.0f, 3.0f);
    item.SetAngle(0.5f);
    platform::Archive archive = platform::Archive::StoreToMemory();
    item.SerializeItem(archive);

    // 31 bytes: two for the type, one for the flags and seven floats. The three 1.0 values after
    // the position are what p1, p2 and p3 hold when nobody sets them.
    platform::Archive expected = platform::Archive::StoreToMemory();
    expected << std::uint16_t{0x1234} << std::uint8_t{0x10} << 1.0f << 2.0f << 3.0f << 1.0f << 1.0f << 1.0f
             << 0.5f;
    EXPECT_EQ(archive.Bytes(), expected.Bytes());
    EXPECT_TRUE(item.HasPartnerEnd());
    EXPECT_FALSE(item.IsTree());
}

TEST(SceneryItemTest, AChainRoundTripsWithItsContinuationBytes)
{
    // The record's further values are kept as read.
    platform::Archive bytes = platform::Archive::StoreToMemory();
    // Each value tells its item and its place: item 2 holds 20 to 25, so its z, the third, is 22.
    // The byte after the angle is 1 while another item follows and 0 after the last.
    for (std::uint16_t type : {1, 2, 3})
    {
        bytes << type << std::uint8_t{0};
        for (int value = 0; value < 6; ++value)
        {
            bytes << static_cast<float>(type * 10 + value);
        }
        bytes << 0.25f << static_cast<std::uint8_t>(type < 3 ? 1 : 0);
    }

    cSceneryItem first;
    platform::Archive load = platform::Archive::LoadFromMemory(bytes.Bytes());
    first.Serialize(load);
    EXPECT_EQ(load.BytesLeft(), 0u);
    std::vector<std::uint16_t> types;
    for (const cSceneryItem* item = &first; item != nullptr; item = item->GetNext())
    {
        types.push_back(item->GetTypeId());
    }
    EXPECT_EQ(types, (std::vector<std::uint16_t>{1, 2, 3}));
    EXPECT_FLOAT_EQ(first.GetNext()->GetZ(), 22.0f);

    platform::Archive store = platform::Archive::StoreToMemory();
    first.Serialize(store);
    // Storing gives back the same bytes, so nothing read was replaced by a default on the way.
    EXPECT_EQ(store.Bytes(), bytes.Bytes());
}

TEST(SceneryItemTest, ACutChainRaisesAndLinksNoHalfReadItem)
{
    auto first = std::make_unique<cSceneryItem>(1);
    first->LinkAfter(new cSceneryItem(2));
    platform::Archive store = platform::Archive::StoreToMemory();
    first->Serialize(store);
    const std::string bytes = store.Bytes();

    // Two records with their continuation bytes make 64 bytes, and every shorter length from 0 to
    // 63 is tried. Even at 63, where only the closing 0 is gone, the load has to throw.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        cSceneryItem loaded;
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes.substr(0, length));
        EXPECT_THROW(loaded.Serialize(archive), platform::ArchiveError) << length;
        // A second item may be linked after a failed load, but then it must already carry its
        // stored type.
        if (loaded.GetNext() != nullptr)
        {
            EXPECT_EQ(loaded.GetNext()->GetTypeId(), 2) << length;
        }
    }
}

// One item record as a file of that version holds it: type, the flags in the
// version's form, x, y, z, p1, p2, p3 and the angle.
std::string OldRecord(int version, std::uint16_t type, std::uint8_t tree)
{
    platform::Archive archive = platform::Archive::StoreToMemory();
    archive << type;
    // Tested from the newest form to the oldest, since a newer version also passes the older
    // limits. The flags byte and the tree byte give 31 bytes, the four-byte integer 34, and a
    // version before all three 30.
    if (version >= LayoutVersion::SceneryFlagsByte)
        archive << static_cast<std::uint8_t>(tree ? cSceneryItem::TreeFlag : 0);
    else if (version >= LayoutVersion::SceneryTreeBit)
        archive << tree;
    else if (version >= LayoutVersion::SceneryTreeInt)
        archive << static_cast<std::int32_t>(tree);
    archive << 1.0f << 2.0f << 3.0f << 4.0f << 5.0f << 6.0f << 0.5f;
    return archive.Bytes();
}

TEST(SceneryItemTest, EachVersionsRecordLoadsAndStoresAsTheCurrentOne)
{
    struct Case
    {
        int version;
        std::uint16_t type;
        std::uint8_t tree;
        std::uint16_t loadedType;
        bool isTree;
    };
    // A tree value of 1 or 5 makes a tree and 2 does not. In version 60 a tree of type 1 becomes
    // type 14, while the same type without the tree mark stays 1.
    const Case cases[] = {
        {CurrentLayoutFileVersion, 9, 0, 9, false}, {70, 9, 1, 9, true}, {68, 9, 1, 9, true},
        {67, 9, 2, 9, false},                       {60, 1, 1, 14, true}, {60, 1, 0, 1, false},
        {57, 3, 5, 3, true},                        {56, 1, 1, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " tree " << int{c.tree});
        // The record does not hold its own version, so the loader has to be told through this
        // global.
        LayoutFileVersion = static_cast<std::int16_t>(c.version);
        cSceneryItem item;
        platform::Archive load = platform::Archive::LoadFromMemory(OldRecord(c.version, c.type, c.tree));
        item.SerializeItem(load);
        EXPECT_EQ(load.BytesLeft(), 0u);
        EXPECT_EQ(item.GetTypeId(), c.loadedType);
        EXPECT_EQ(item.IsTree(), c.isTree);
        EXPECT_FLOAT_EQ(item.GetZ(), 3.0f);
        EXPECT_FLOAT_EQ(item.GetP3(), 6.0f);
        EXPECT_FLOAT_EQ(item.GetAngle(), 0.5f);

        // Set back before storing, so that the bytes can be compared with a record in the current
        // form.
        LayoutFileVersion = CurrentLayoutFileVersion;
        platform::Archive store = platform::Archive::StoreToMemory();
        item.SerializeItem(store);
        EXPECT_EQ(store.Bytes(), OldRecord(CurrentLayoutFileVersion, c.loadedType, c.isTree ? 1 : 0));
    }
    LayoutFileVersion = CurrentLayoutFileVersion;
}

TEST(SceneryItemTest, MergedItemsCarryTheirTypeNegatedAndAreNeverStoredSo)
{
    // While this is set, type 3 loads as -3, which in 16 unsigned bits is 65533 or 0xFFFD. The
    // tree's type is left alone.
    MergingLayout = true;
    cSceneryItem item;
    platform::Archive load = platform::Archive::LoadFromMemory(OldRecord(CurrentLayoutFileVersion, 3, 0));
    item.SerializeItem(load);
    cSceneryItem tree;
    platform::Archive loadTree = platform::Archive::LoadFromMemory(OldRecord(CurrentLayoutFileVersion, 3, 1));
    tree.SerializeItem(loadTree);
    MergingLayout = false;
    EXPECT_TRUE(item.IsForeignType());
    EXPECT_EQ(item.GetTypeId(), 0xFFFD);
    EXPECT_FALSE(tree.IsForeignType());

    // With no merge table left to name it, the type is no type at all rather
    // than some other model of the layout.
    platform::Archive store = platform::Archive::StoreToMemory();
    item.Serialize(store);
    platform::Archive expected = platform::Archive::StoreToMemory();
    expected << std::uint16_t{0};
    EXPECT_EQ(store.Bytes().substr(0, 2), expected.Bytes());
}

TEST(SceneryItemTest, AVeryLongChainIsFreedWithoutRecursion)
{
    auto first = std::make_unique<cSceneryItem>();
    for (int i = 0; i < 1000000; ++i)
    {
        // Going in right behind the first item takes no walk along the chain, so a million links
        // stay quick to build.
        first->LinkAfter(new cSceneryItem());
    }
    // Destroying each item from inside the one before it would need a million nested calls and
    // overrun the stack; getting past this line is the test.
    first.reset();
    SUCCEED();
}

} // namespace
