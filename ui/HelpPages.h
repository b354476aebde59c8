#pragma once

// The first pages of the program's own help, under the program folder:
// Help > User Guide and Help > Tutorials open them in the help window, and
// every link on them leads to another page there.
inline constexpr const char* HelpFolder = "Help";
inline constexpr const char* UserGuidePage = "Help/index.html";
inline constexpr const char* TutorialsPage = "Help/tutorials.html";
