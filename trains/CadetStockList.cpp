/*
 * Reads the reduced edition's stock list from XML into items with a name, a model and a picture
 * path. The path from CadetStockListPath goes to ReadCadetStockList, which looks for each picture
 * beside the list under the name CadetPictureFileName builds.
 */
#include "trains/CadetStockList.h"

#include "common/XmlNode.h"

#include "platform/core/Paths.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <fstream>
#include <iterator>

// "Steam/Tank" gives "SteamTank.bmp".
std::string CadetPictureFileName(std::string model)
{
    std::erase_if(model, [](char c) { return c == '/' || c == '\\'; });
    return model + ".bmp";
}

std::optional<std::filesystem::path> CadetStockListPath()
{
    return platform::ResolveUnder(platform::ProgramFolder(), "Cadet\\Stock.xml");
}

std::vector<CadetStockItem> ReadCadetStockList(const std::filesystem::path& stockList)
{
    std::ifstream file(stockList, std::ios::binary);
    if (!file)
        return {};
    const std::string contents{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    cXmlNode root;
    // A load that reports an error still counts if it left the root with children; their items are
    // then listed.
    if (root.LoadText(contents) != 0 && root.GetChildCount() == 0)
        return {};

    const std::filesystem::path folder = stockList.parent_path();
    std::vector<CadetStockItem> items;
    for (int g = 0; g < root.GetChildCount(); ++g)
    {
        const cXmlNode* group = root.GetChild(g);
        if (!platform::EqualsNoCase(group->GetTag(), "Group"))
            continue;
        for (int i = 0; i < group->GetChildCount(); ++i)
        {
            const cXmlNode* item = group->GetChild(i);
            // Unlike "Group" above, this tag has to match in letter case too.
            if (item->GetTag() != "Item")
                continue;
            CadetStockItem entry{item->GetValue("Name"), item->GetValue("Model"), std::nullopt};
            entry.picture = platform::ResolveUnder(folder, CadetPictureFileName(entry.model));
            items.push_back(std::move(entry));
        }
    }
    return items;
}
