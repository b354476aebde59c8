#pragma once

#include <string>

// Opens a help file of the program folder ("vireonhelp.chm") in the
// desktop's viewer for it. The file is named by its full path: the current
// folder stays as it is. Says so when the program folder has no such file.
void ShowHelpFile(const std::string& fileName);
