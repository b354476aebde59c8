#pragma once

#include "platform/gfx/Image.h"

#include <filesystem>
#include <optional>
#include <string>

namespace platform
{
class Canvas;
class Random;
} // namespace platform

// The two lines the splash writes in its box: the program's description, and
// its product version with the build's special mark.
struct SplashTexts
{
    std::string description;
    std::string version;
};

// The texts of this build.
SplashTexts ProgramSplashTexts();

// One of the "*.jpg" pictures in the folder, chosen by the generator; none
// when the folder holds none.
std::optional<std::filesystem::path> ChooseSplashPicture(const std::filesystem::path& folder,
                                                         platform::Random& random);

// The picture the program's splash shows: one from its "images" folder that
// decodes, or none.
std::optional<platform::gfx::Image> LoadSplashPicture(platform::Random& random);

// The whole splash on the canvas: the picture stretched over it (grey
// without one), and at the bottom a dark box holding the texts in yellow.
void DrawSplash(platform::Canvas& canvas, const platform::gfx::Image* picture, const SplashTexts& texts);
