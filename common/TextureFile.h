#pragma once

#include "platform/gfx/Image.h"

#include <optional>
#include <string>

// The picture of a texture file: a Windows bitmap, or a JPEG, PNG, TGA or
// GIF, told apart by content. `path` may use backslashes and may differ in
// letter case from the file on disk. Nothing when it cannot be read.
std::optional<platform::gfx::Image> ReadTextureFile(const std::string& path);
