#pragma once

#include <filesystem>

namespace platform
{
class Canvas;
}

// Saves what is drawn on the canvas as a 24-bit Windows bitmap file; false
// when the file cannot be written.
bool SaveCanvasAsBitmap(const platform::Canvas& canvas, const std::filesystem::path& path);
