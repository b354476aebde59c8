#pragma once

#include "platform/core/Bitmap.h"
#include "platform/gfx/Maths.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform::gfx
{
class Surface;
}

// The side view the preview saves of its model: a picture on black and a
// mask on white, cut out of the drawn window.

// A rectangle of window pixels, right and bottom excluded.
struct CaptureRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// The rectangle spanned by two projected corners, whichever way round they
// lie, within a window of the size given; nothing when no pixel is left.
std::optional<CaptureRect> CaptureRectangle(const platform::gfx::Vector3& a, const platform::gfx::Vector3& b,
                                            int windowWidth, int windowHeight);

// Reads the pixels of a rectangle of what was last drawn into a window.
using CaptureReader = std::function<std::optional<platform::Bitmap>(const CaptureRect&)>;

// The GL reader: the rectangle of the surface's frame not yet shown, as a
// 24-bit bitmap. The surface must be current.
std::optional<platform::Bitmap> ReadSurfacePixels(const platform::gfx::Surface& surface,
                                                  const CaptureRect& rect);

// Where the pictures and the masks go: the settings "CaptureFolder" and
// "MaskFolder" of section "Preview", below the user's data folder unless
// set.
std::filesystem::path CaptureImageFolder();
std::filesystem::path CaptureMaskFolder();

// A model name that cannot name a file in the folder: one holding "/",
// "\", ".." or a control character, or none at all.
bool IsUnsafeCaptureName(const std::string& name);

// Saves `bitmap` as `fileName` in `folder` (made when missing), replacing
// any file of that name whole. A name that would leave the folder is
// refused and said. False when nothing was saved.
bool SaveCapture(const platform::Bitmap& bitmap, const std::filesystem::path& folder,
                 const std::string& fileName);
