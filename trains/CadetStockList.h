#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The reduced edition's rolling stock: a short list of library models, each
// shown as a picture with a name. The list is "Cadet/Stock.xml" in the
// program folder: its root holds "Group" elements holding "Item" elements,
// each naming the text under its picture ("Name") and the library model it
// places ("Model"), as attributes or child elements. An item's picture is the
// Windows bitmap in the list's folder named after the model with every "/"
// and "\" taken out, followed by ".bmp".
struct CadetStockItem
{
    std::string name;
    std::string model;
    // None when the folder holds no such picture.
    std::optional<std::filesystem::path> picture;
};

// Where the program keeps the list; none when it has none.
std::optional<std::filesystem::path> CadetStockListPath();

// The items of every group in file order; nothing when the file cannot be
// read.
std::vector<CadetStockItem> ReadCadetStockList(const std::filesystem::path& stockList);

// The name of a model's picture: the model without separators, so that it
// always lies in the list's own folder, and ".bmp".
std::string CadetPictureFileName(std::string model);
