#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Keeps the library in step with the text being typed: the text of one
// model, read anew into the library record of its name (stock or scenery
// model, signal, track or overhead line type, by the document's model
// kind). A name the library does not know leaves it untouched; false then.
bool RereadModel(int modelKind, const std::string& name, std::string_view modelText);

// The stock or scenery models of a file saved into the library (its text as
// written) that its index does not list, typed into a new document and saved
// there, are listed in the index in memory as a rebuild would list them, so
// that the preview finds them before the indexes are rebuilt. Answers how
// many were listed.
int ListSavedModels(int modelKind, std::string_view savedText, const std::filesystem::path& file);
