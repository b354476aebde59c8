/*
 * Lays out text and draws it through cairo. The constructor sets up a context that lives as long
 * as the font and takes the line height and ascent from it; every width is later measured on that
 * same context. Measure and Rasterise both convert the text to UTF-8 and split it with Lines, so
 * unwrapped text is drawn in the same lines it was measured in. Rasterise draws on a surface of
 * its own and copies the result into an Image.
 */
#include "platform/gfx/Font.h"

#include "platform/core/Strings.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace platform::gfx
{

// A one-pixel surface keeps a context for measuring.
struct Font::Face
{
    cairo_surface_t* surface = nullptr;
    cairo_t* cairo = nullptr;
    std::string family;
    double size = 0;
    bool bold = false;

    // Used for the measuring context and for each drawing one, so that measured widths hold for
    // the drawn text.
    void Select(cairo_t* context) const
    {
        cairo_select_font_face(context, family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(context, size);
    }
};

Font::Font(const std::string& family, int pixelHeight, bool bold) : face_(std::make_unique<Face>())
{
    face_->family = family;
    face_->size = pixelHeight;
    face_->bold = bold;
    face_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    face_->cairo = cairo_create(face_->surface);
    face_->Select(face_->cairo);
    cairo_font_extents_t extents;
    cairo_font_extents(face_->cairo, &extents);
    // Rounded up so that lines step by whole pixels: a height of 15.2 gives 16.
    lineHeight_ = static_cast<int>(std::ceil(extents.height));
    ascent_ = extents.ascent;
}

Font::~Font()
{
    cairo_destroy(face_->cairo);
    cairo_surface_destroy(face_->surface);
}

double Font::Advance(const std::string& utf8) const
{
    cairo_text_extents_t extents;
    cairo_text_extents(face_->cairo, utf8.c_str(), &extents);
    return extents.x_advance;
}

// Empty text gives no lines, and a final "\n" adds none: "a\n" is one line, "a\n\nb" three.
std::vector<std::string> Font::Lines(const std::string& utf8, int wrapWidth) const
{
    std::vector<std::string> lines;
    std::istringstream paragraphs(utf8);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph))
    {
        if (!paragraph.empty() && paragraph.back() == '\r')
        {
            paragraph.pop_back();
        }
        if (wrapWidth <= 0)
        {
            lines.push_back(paragraph);
            continue;
        }
        std::istringstream words(paragraph);
        std::string word;
        std::string line;
        // Extraction skips runs of white space, so wrapped text keeps single spaces only. A
        // paragraph without words still yields one empty line.
        while (words >> word)
        {
            const std::string longer = line.empty() ? word : line + " " + word;
            // A word that starts a line is taken unmeasured, so one wider than wrapWidth gets a
            // line to itself.
            if (!line.empty() && Advance(longer) > wrapWidth)
            {
                lines.push_back(line);
                line = word;
            }
            else
            {
                line = longer;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

TextRect Font::Measure(const std::string& text, int x, int y) const
{
    double width = 0;
    const std::vector<std::string> lines = Lines(Cp1252ToUtf8(text), 0);
    for (const std::string& line : lines)
    {
        width = std::max(width, Advance(line));
    }
    return {x, y, x + static_cast<int>(std::ceil(width)), y + lineHeight_ * static_cast<int>(lines.size())};
}

Image Font::Rasterise(const std::string& text, const TextRect& rect, std::uint32_t argb, bool centred,
                      bool wordBreak) const
{
    // Empty text measures 0 by 0; the picture is then a single transparent pixel.
    const int width = std::max(1, rect.Width());
    const int height = std::max(1, rect.Height());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    face_->Select(cairo);
    cairo_set_source_rgba(cairo, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
    double baseline = ascent_;
    for (const std::string& line : Lines(Cp1252ToUtf8(text), wordBreak ? width : 0))
    {
        // Negative for a line wider than the picture, which then loses as much on the left as on
        // the right.
        const double x = centred ? (width - Advance(line)) / 2.0 : 0.0;
        cairo_move_to(cairo, x, baseline);
        cairo_show_text(cairo, line.c_str());
        baseline += lineHeight_;
    }
    cairo_destroy(cairo);
    // Drawing must be finished before the pixels are read directly.
    cairo_surface_flush(surface);

    // cairo keeps premultiplied colour; blending wants it straight.
    Image image(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
    {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            // Leaves the image's zero fill and keeps the division below from dividing by zero.
            if (a == 0)
            {
                continue;
            }
            // Rounds to nearest: alpha 128 with a stored 64 gives (16320 + 64) / 128 = 128.
            auto straight = [a](std::uint32_t c)
            { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
            image.At(x, y) = a << 24 | straight((p >> 16) & 0xFF) << 16 | straight((p >> 8) & 0xFF) << 8 |
                             straight(p & 0xFF);
        }
    }
    // Only now, since `data` points into the surface's memory.
    cairo_surface_destroy(surface);
    return image;
}

} // namespace platform::gfx
