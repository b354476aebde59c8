#pragma once

#include <string>
#include <vector>

class CMainFrame;

// Brings the editor up once its settings are open: the library loaded, the
// main frame made, and the model file the first argument that is no option
// names opened in a text view (a new empty document without one). Null,
// with the frame gone, when that file cannot be opened.
CMainFrame* StartEditor(const std::vector<std::string>& arguments);
