#pragma once

#include "platform/gfx/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::gfx
{

struct TextRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// A face rasterised in memory with cairo; fontconfig picks it by family name.
// Texts are the program's 8-bit (Windows-1252) bytes.
class Font
{
public:
    Font(const std::string& family, int pixelHeight, bool bold);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int LineHeight() const { return lineHeight_; }
    // The rectangle the text covers when drawn with its top left at (x, y):
    // one line per "\n".
    TextRect Measure(const std::string& text, int x, int y) const;
    // The text in a picture of the rectangle's size, transparent where no ink
    // falls. Centred lines are each centred; word-broken text is wrapped at
    // spaces to the rectangle's width.
    Image Rasterise(const std::string& text, const TextRect& rect, std::uint32_t argb, bool centred,
                    bool wordBreak) const;

private:
    std::vector<std::string> Lines(const std::string& utf8, int wrapWidth) const;
    double Advance(const std::string& utf8) const;

    struct Face;
    std::unique_ptr<Face> face_;
    int lineHeight_ = 0;
    double ascent_ = 0;
};

} // namespace platform::gfx
