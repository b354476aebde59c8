#pragma once

#include <string>
#include <string_view>

// Keeps the library in step with the text being typed: the text of one
// model, read anew into the library record of its name (stock or scenery
// model, signal, track or overhead line type, by the document's model
// kind). A name the library does not know leaves it untouched; false then.
bool RereadModel(int modelKind, const std::string& name, std::string_view modelText);
