#include "terrain/SceneryItem.h"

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

    platform::Archive expected = platform::Archive::StoreToMemory();
    expected << std::uint16_t{0x1234} << std::uint8_t{0x10} << 1.0f << 2.0f << 3.0f << 0.0f << 0.0f << 0.0f
             << 0.5f;
    EXPECT_EQ(archive.Bytes(), expected.Bytes());
    EXPECT_TRUE(item.HasPartnerEnd());
    EXPECT_FALSE(item.IsTree());
}

TEST(SceneryItemTest, AChainRoundTripsWithItsContinuationBytes)
{
    // The record's further values are kept as read.
    platform::Archive bytes = platform::Archive::StoreToMemory();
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
    EXPECT_EQ(store.Bytes(), bytes.Bytes());
}

TEST(SceneryItemTest, ACutChainRaisesAndLinksNoHalfReadItem)
{
    auto first = std::make_unique<cSceneryItem>(1);
    first->LinkAfter(new cSceneryItem(2));
    platform::Archive store = platform::Archive::StoreToMemory();
    first->Serialize(store);
    const std::string bytes = store.Bytes();

    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        cSceneryItem loaded;
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes.substr(0, length));
        EXPECT_THROW(loaded.Serialize(archive), platform::ArchiveError) << length;
        if (loaded.GetNext() != nullptr)
        {
            EXPECT_EQ(loaded.GetNext()->GetTypeId(), 2) << length;
        }
    }
}

TEST(SceneryItemTest, AVeryLongChainIsFreedWithoutRecursion)
{
    auto first = std::make_unique<cSceneryItem>();
    for (int i = 0; i < 1000000; ++i)
    {
        first->LinkAfter(new cSceneryItem());
    }
    first.reset();
    SUCCEED();
}

} // namespace
