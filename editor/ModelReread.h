#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Keeps the library in step with the text being typed: the text of one
// model, read anew into the library record of its name (stock or scenery
// model, signal, track or overhead line type, by the document's model
// kind). A name the library does not know leaves it untouched; false then.
bool RereadModel(int modelKind, const std::string& name, std::string_view modelText);

// A stock or scenery model saved into the library under a name its index
// does not list (typed into a new document and saved there) is listed in
// the index in memory, so that the preview finds it before the indexes are
// rebuilt. True when it was listed.
bool ListSavedModel(int modelKind, const std::string& name, const std::filesystem::path& file);
