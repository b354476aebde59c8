/*
 * Writes small stock lists into a temporary folder and checks the items ReadCadetStockList makes
 * of them. A name and model may come as attributes or as child elements, and a group's tag may
 * start with a small or a capital letter.
 */
#include "trains/CadetStockList.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

TEST(CadetStockListTest, ItemsOfEveryGroupWithThePicturesBesideTheList)
{
    TemporaryFolder folder;
    const std::filesystem::path list = folder.Write("Cadet/Stock.xml", R"(<?xml version="1.0"?>
<Stock>
  <group name="Engines">
    <Item Name="Shunter" Model="Engines\Shunter 08"/>
    <Note>skipped</Note>
    <Item><Name>Tank engine</Name><Model>Engines/Tank</Model></Item>
  </group>
  <Other><Item Name="Not in a group" Model="Lost"/></Other>
  <Group>
    <Item Name="Escapes" Model="../Outside"/>
  </Group>
</Stock>
)");
    // The picture's file name is the model with its backslash left out, not a file in an Engines
    // folder.
    const std::filesystem::path shunter = folder.Write("Cadet/EnginesShunter 08.bmp", "BM");
    // This picture exists where ../Outside leads, so the empty picture below shows that the path
    // is refused, not that the file is missing.
    folder.Write("Outside.bmp", "BM");

    const std::vector<CadetStockItem> items = ReadCadetStockList(list);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name, "Shunter");
    EXPECT_EQ(items[0].model, "Engines\\Shunter 08");
    EXPECT_EQ(items[0].picture, shunter);
    EXPECT_EQ(items[1].name, "Tank engine");
    EXPECT_EQ(items[1].model, "Engines/Tank");
    EXPECT_EQ(items[1].picture, std::nullopt) << "an item without picture is still listed";
    EXPECT_EQ(items[2].model, "../Outside");
    EXPECT_EQ(items[2].picture, std::nullopt) << "pictures come only from the list's folder";
}

TEST(CadetStockListTest, AMissingOrBrokenListHasNoItems)
{
    TemporaryFolder folder;
    EXPECT_TRUE(ReadCadetStockList(folder.Path() / "Stock.xml").empty());
    EXPECT_TRUE(ReadCadetStockList(folder.Write("Broken.xml", "<Stock><Group")).empty());
}

} // namespace
