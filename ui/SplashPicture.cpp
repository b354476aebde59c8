/*
 * Composes the splash: a picture picked at random from a folder, with a box of two text lines over
 * it. Choosing, loading and drawing are separate steps, and a missing folder or picture is passed
 * on as none rather than as an error. DrawSplash takes a null picture for that case, so the box
 * and texts are drawn either way.
 */
#include "ui/SplashPicture.h"

#include "app/ApplicationVersion.h"

#include "platform/core/DirectoryListing.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/draw2d/Canvas.h"

#include <string>
#include <vector>

namespace
{

constexpr platform::Colour Background{200, 200, 200};
constexpr platform::Colour Box{100, 100, 100};
constexpr platform::Colour TextColour{255, 255, 0};

// The box stands this far in from the left and up from the bottom.
constexpr int BoxLeft = 180;
constexpr int BoxRight = 420;
constexpr int BoxTopAboveBottom = 60;
constexpr int BoxBottomAboveBottom = 10;
constexpr int TextLeft = 200;
constexpr int DescriptionAboveBottom = 52;
constexpr int VersionAboveBottom = 35;
constexpr double TextSize = 12.0;

} // namespace

SplashTexts ProgramSplashTexts()
{
    return {ProgramDescription(), ProgramProductVersion() + " " + ProgramSpecialBuild()};
}

std::optional<std::filesystem::path> ChooseSplashPicture(const std::filesystem::path& folder,
                                                         platform::Random& random)
{
    const std::vector<std::string> pictures = platform::ListDirectory(folder, "*.jpg");
    // Leaving here also keeps the remainder below from dividing by zero.
    if (pictures.empty())
        return std::nullopt;
    const std::size_t n = static_cast<std::size_t>(random.Next()) % pictures.size();
    return folder / pictures[n];
}

// One picture is picked and decoded; there is no second try with another.
std::optional<platform::gfx::Image> LoadSplashPicture(platform::Random& random)
{
    const auto folder = platform::ResolveUnder(platform::ProgramFolder(), "images");
    if (!folder)
        return std::nullopt;
    const auto path = ChooseSplashPicture(*folder, random);
    if (!path)
        return std::nullopt;
    return platform::gfx::DecodeImageFile(*path);
}

void DrawSplash(platform::Canvas& canvas, const platform::gfx::Image* picture, const SplashTexts& texts)
{
    const int width = canvas.GetWidth();
    const int bottom = canvas.GetHeight();
    canvas.Clear(Background);
    if (picture != nullptr)
        canvas.StretchPicture(picture->pixels, picture->width, picture->height, 0, 0, width, bottom);
    // Heights are measured up from the bottom edge: on a canvas 300 high the corners passed are
    // (180, 240) and (419, 289), and the texts go at 248 and 265.
    canvas.FillRectangle(BoxLeft, bottom - BoxTopAboveBottom, BoxRight - 1, bottom - BoxBottomAboveBottom - 1, Box);
    canvas.SetPen({TextColour, 1.0});
    canvas.Text(TextLeft, bottom - DescriptionAboveBottom, texts.description, TextSize);
    canvas.Text(TextLeft, bottom - VersionAboveBottom, texts.version, TextSize);
}
