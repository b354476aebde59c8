/*
 * Cuts a picture out of the drawn window and stores it as a bitmap file. Two projected corners
 * become a pixel rectangle, the rectangle is read back from GL, and the bitmap is saved in a
 * folder taken from the settings or a default. The steps share no state: an empty optional or
 * false tells the caller that one yielded nothing.
 */
#include "editor/preview/PreviewCapture.h"

#include "common/BitmapFile.h"
#include "platform/core/DesktopFiles.h"
#include "platform/core/Host.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Surface.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace
{

constexpr const char* Section = "Preview";

std::filesystem::path DefaultFolder(const char* leaf)
{
    return platform::DesktopDataHome() / "Tallowind" / leaf;
}

std::filesystem::path FolderSetting(const char* name, const char* leaf)
{
    const std::string set = platform::ProgramSettingsStore().GetString(Section, name, "");
    return set.empty() ? DefaultFolder(leaf) : std::filesystem::path(set);
}

} // namespace

std::optional<CaptureRect> CaptureRectangle(const platform::gfx::Vector3& a, const platform::gfx::Vector3& b,
                                            int windowWidth, int windowHeight)
{
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
        return std::nullopt;
    // Clamps while still in float, so a corner projected far outside the window cannot overflow
    // the int cast. With a width of 256, corners at -12.7 and 300.9 give left 0 and right 256.
    const auto clampTo = [](float value, int limit)
    { return static_cast<int>(std::clamp(std::trunc(value), 0.0f, static_cast<float>(std::max(limit, 0)))); };
    CaptureRect rect;
    rect.left = clampTo(std::min(a.x, b.x), windowWidth);
    rect.right = clampTo(std::max(a.x, b.x), windowWidth);
    rect.top = clampTo(std::min(a.y, b.y), windowHeight);
    rect.bottom = clampTo(std::max(a.y, b.y), windowHeight);
    // Corners beyond the same window edge both clamp to it, which leaves no width or height.
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return std::nullopt;
    return rect;
}

std::optional<platform::Bitmap> ReadSurfacePixels(const platform::gfx::Surface& surface,
                                                  const CaptureRect& rect)
{
    if (rect.Width() <= 0 || rect.Height() <= 0 || rect.right > surface.Width() ||
        rect.bottom > surface.Height())
        return std::nullopt;
    platform::Bitmap bitmap(rect.Width(), rect.Height(), 24);
    // GL counts rows from the bottom as the bitmap does; BGR is the file's
    // byte order.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The rectangle counts rows from the top, GL from the bottom: with a surface 600 high and
    // bottom at 400, reading starts at GL row 200.
    glReadPixels(rect.left, surface.Height() - rect.bottom, rect.Width(), rect.Height(), GL_BGR,
                 GL_UNSIGNED_BYTE, bitmap.Pixels().data());
    if (glGetError() != GL_NO_ERROR)
        return std::nullopt;
    return bitmap;
}

std::filesystem::path CaptureImageFolder()
{
    return FolderSetting("CaptureFolder", "Captures");
}

std::filesystem::path CaptureMaskFolder()
{
    return FolderSetting("MaskFolder", "Masks");
}

bool IsUnsafeCaptureName(const std::string& name)
{
    if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
        name.find("..") != std::string::npos)
        return true;
    // Without the unsigned cast, accented 8-bit letters would be negative where char is signed and
    // be refused as control characters.
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
}

bool SaveCapture(const platform::Bitmap& bitmap, const std::filesystem::path& folder,
                 const std::string& fileName)
{
    if (IsUnsafeCaptureName(fileName))
    {
        platform::ShowMessage("The model name \"" + fileName + "\" cannot name a capture file");
        return false;
    }
    // An error here is not reported by itself; the user hears of it when the save below fails.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // File names are UTF-8; model names are the library's 8-bit text.
    const std::filesystem::path file = folder / platform::Cp1252ToUtf8(fileName);
    if (!SaveBitmapFile(bitmap, file.string()))
    {
        platform::ShowMessage("Can't save file " + platform::FileNameInText(file.string()));
        return false;
    }
    return true;
}
