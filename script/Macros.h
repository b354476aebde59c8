#pragma once

#include "script/MacroMenu.h"

#include <filesystem>
#include <string>

class cTrackDoc;

// The process-wide table behind the "Macros" popup.
MacroPathTable& MacroPaths();

// The program's "Macros" folder, which macro files are listed from.
std::filesystem::path MacroFolder();

// Fills the popup anew: the document script's macros first, then the
// "*.cpp" files of `folder` in the file system's order, 16 at most.
void RefillMacroMenu(MacroMenu& menu, cTrackDoc& document, const std::filesystem::path& folder);

// The menu text of a document-script function that is a macro ("Macro_Tidy()"
// gives "Document: Tidy"); empty for any other function.
std::string MacroMenuText(const std::string& functionName);
