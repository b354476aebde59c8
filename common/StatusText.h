#pragma once

#include <string>

// A status message goes to the main window's message pane and, as a line, to
// the progress window, whichever of them is there.
void ShowStatus(const std::string& text);
// "text number"
void ShowStatusNumber(const std::string& text, int number);
void MessageBoxNumber(const std::string& text, int number);
