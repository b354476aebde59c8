#pragma once

#include <string>

class wxWindow;

namespace platform {

// Brings `window` to the front and saves what the screen shows of it as a
// PNG file at `path`; says so in a box when the file cannot be written.
void SaveWindowScreenshot(wxWindow& window, const std::string& path);

} // namespace platform
