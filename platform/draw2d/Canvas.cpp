/*
 * Draws lines, curves, text and pictures through cairo, on an image surface the canvas owns or on
 * a context handed in; a null surface_ marks the second kind. PrepareContext shifts the origin by
 * half a pixel for good, so code that fills whole pixels shifts back inside a save and restore.
 * Shapes build a path that a stroke, fill or clip consumes, leaving none for the next call. Pen,
 * text colour and position live in the canvas and are read at the moment of drawing.
 */
#include "platform/draw2d/Canvas.h"

#include "platform/core/Strings.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform
{

namespace
{

double Channel(std::uint8_t value)
{
    return value / 255.0;
}

void PrepareContext(cairo_t* cairo)
{
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
    // Integer coordinates name pixel centres.
    cairo_translate(cairo, 0.5, 0.5);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
}

} // namespace

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_)),
      cairo_(cairo_create(surface_))
{
    // cairo_create on a failed surface returns a context already in error, so this one check
    // covers both. The destructor does not run when a constructor throws, hence the release by
    // hand.
    if (cairo_status(cairo_) != CAIRO_STATUS_SUCCESS)
    {
        cairo_destroy(cairo_);
        cairo_surface_destroy(surface_);
        throw std::runtime_error("Cannot make a drawing surface");
    }
    PrepareContext(cairo_);
    Clear({255, 255, 255});
}

Canvas::Canvas(cairo_t* target, int width, int height, double pixelsPerInchX, double pixelsPerInchY)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), surface_(nullptr), cairo_(cairo_reference(target)),
      pixelsPerInchX_(pixelsPerInchX), pixelsPerInchY_(pixelsPerInchY)
{
    // Pairs with the cairo_restore in the destructor, so saves made in between must be balanced or
    // the target would get back the wrong state.
    cairo_save(cairo_);
    PrepareContext(cairo_);
}

Canvas::~Canvas()
{
    // A context handed in may outlive the canvas, so its state goes back before our reference is
    // dropped.
    if (surface_ == nullptr)
        cairo_restore(cairo_);
    cairo_destroy(cairo_);
    if (surface_ != nullptr)
        cairo_surface_destroy(surface_);
}

void Canvas::SetResolution(double pixelsPerInchX, double pixelsPerInchY)
{
    pixelsPerInchX_ = pixelsPerInchX;
    pixelsPerInchY_ = pixelsPerInchY;
}

void Canvas::ClipRectangle(double left, double top, double right, double bottom)
{
    // cairo_clip intersects with the clip in force, so without the reset a second rectangle could
    // only shrink the first. With left 2 and right 5 the path spans 1.5 to 5.5, which the
    // half-pixel origin turns into pixels 2 to 5.
    cairo_reset_clip(cairo_);
    // Whole pixels, edges included, as FillRectangle covers them.
    cairo_rectangle(cairo_, std::min(left, right) - 0.5, std::min(top, bottom) - 0.5, std::abs(right - left) + 1.0,
                    std::abs(bottom - top) + 1.0);
    cairo_clip(cairo_);
}

void Canvas::ResetClip()
{
    cairo_reset_clip(cairo_);
}

void Canvas::Clear(Colour colour)
{
    cairo_save(cairo_);
    cairo_set_source_rgb(cairo_, Channel(colour.red), Channel(colour.green), Channel(colour.blue));
    // Painting respects the clip, so while ClipRectangle is in force only that area changes.
    cairo_paint(cairo_);
    cairo_restore(cairo_);
}

void Canvas::MoveTo(double x, double y)
{
    position_ = {x, y};
}

void Canvas::LineTo(double x, double y)
{
    // Stroking empties cairo's path and its current point with it, so the start comes from
    // position_ each time.
    cairo_move_to(cairo_, position_.x, position_.y);
    cairo_line_to(cairo_, x, y);
    Stroke();
    position_ = {x, y};
}

void Canvas::Polyline(const std::vector<CanvasPoint>& points)
{
    if (points.size() < 2)
    {
        return;
    }
    cairo_move_to(cairo_, points.front().x, points.front().y);
    for (auto point = points.begin() + 1; point != points.end(); ++point)
    {
        cairo_line_to(cairo_, point->x, point->y);
    }
    Stroke();
}

void Canvas::Bezier(CanvasPoint start, CanvasPoint control1, CanvasPoint control2, CanvasPoint end)
{
    cairo_move_to(cairo_, start.x, start.y);
    cairo_curve_to(cairo_, control1.x, control1.y, control2.x, control2.y, end.x, end.y);
    Stroke();
}

void Canvas::Ellipse(double left, double top, double right, double bottom)
{
    // Empty or reversed rectangles draw nothing: a zero scale in EllipsePath would put the context
    // in a lasting error state that silences all later drawing.
    if (right - left <= 0.0 || bottom - top <= 0.0)
    {
        return;
    }
    EllipsePath(left, top, right, bottom);
    Stroke();
}

// Leaves the outline as the current path for the caller to stroke or fill. A unit circle is moved
// and scaled: left 10 and right 30 give centre 20 and radius 10.
void Canvas::EllipsePath(double left, double top, double right, double bottom)
{
    const double width = right - left;
    const double height = bottom - top;
    cairo_save(cairo_);
    cairo_translate(cairo_, left + width / 2.0, top + height / 2.0);
    cairo_scale(cairo_, width / 2.0, height / 2.0);
    cairo_new_path(cairo_);
    cairo_arc(cairo_, 0.0, 0.0, 1.0, 0.0, 2.0 * 3.14159265358979323846);
    // The path survives the restore while the scale does not; stroking before it would stretch the
    // pen along with the ellipse.
    cairo_restore(cairo_);
}

void Canvas::Text(double x, double y, const std::string& text, double size)
{
    const std::string utf8 = Cp1252ToUtf8(text);
    cairo_set_font_size(cairo_, size);
    cairo_font_extents_t extents;
    cairo_font_extents(cairo_, &extents);
    const Colour colour = textColour_.value_or(pen_.colour);
    cairo_set_source_rgb(cairo_, Channel(colour.red), Channel(colour.green), Channel(colour.blue));
    // cairo places text by its baseline, so y moves down by the ascent: top 20 with an ascent of 9
    // puts the baseline at 29.
    cairo_move_to(cairo_, x, y + extents.ascent);
    cairo_show_text(cairo_, utf8.c_str());
    // Showing text leaves a current point after the last glyph, which must not leak into the next
    // path.
    cairo_new_path(cairo_);
}

std::optional<Colour> Canvas::GetPixel(int x, int y) const
{
    if (surface_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_)
    {
        return std::nullopt;
    }
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t pixel = 0;
    // A pixel is one 32-bit number in the machine's byte order, so shifts pick the channels
    // whatever that order is: 0x00FF8000 gives red 255, green 128, blue 0.
    std::copy_n(row + 4 * x, 4, reinterpret_cast<unsigned char*>(&pixel));
    return Colour{static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                  static_cast<std::uint8_t>(pixel)};
}

void Canvas::Stroke()
{
    cairo_set_source_rgb(cairo_, Channel(pen_.colour.red), Channel(pen_.colour.green),
                         Channel(pen_.colour.blue));
    cairo_set_line_width(cairo_, std::max(pen_.width, 1.0));
    cairo_stroke(cairo_);
}

void Canvas::FillRectangle(double left, double top, double right, double bottom, Colour colour)
{
    cairo_save(cairo_);
    // Whole pixels from the left edge's to the right edge's, as a device
    // context fills them.
    cairo_translate(cairo_, -0.5, -0.5);
    // Left 2 and right 5 cover four pixels, 2 to 5, and equal edges still cover one; the corners
    // may come in any order.
    cairo_rectangle(cairo_, std::min(left, right), std::min(top, bottom), std::abs(right - left) + 1.0,
                    std::abs(bottom - top) + 1.0);
    cairo_set_source_rgb(cairo_, Channel(colour.red), Channel(colour.green), Channel(colour.blue));
    cairo_fill(cairo_);
    cairo_restore(cairo_);
}

void Canvas::FillEllipse(double left, double top, double right, double bottom, Colour colour)
{
    if (right - left <= 0.0 || bottom - top <= 0.0)
    {
        return;
    }
    EllipsePath(left, top, right, bottom);
    cairo_set_source_rgb(cairo_, Channel(colour.red), Channel(colour.green), Channel(colour.blue));
    cairo_fill_preserve(cairo_);
    Stroke();
}

// The face stays selected in the context, so callers wrap this in a save and restore to keep plain
// Text in its former face.
void Canvas::SelectFace(const std::string& face, double size)
{
    cairo_select_font_face(cairo_, face.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo_, size);
}

void Canvas::FaceText(double x, double y, const std::string& text, double size, const std::string& face)
{
    cairo_save(cairo_);
    SelectFace(face, size);
    Text(x, y, text, size);
    cairo_restore(cairo_);
}

double Canvas::FaceTextWidth(const std::string& text, double size, const std::string& face)
{
    cairo_save(cairo_);
    SelectFace(face, size);
    const std::string utf8 = Cp1252ToUtf8(text);
    cairo_text_extents_t extents;
    cairo_text_extents(cairo_, utf8.c_str(), &extents);
    cairo_restore(cairo_);
    return extents.x_advance;
}

namespace
{

// A cairo picture of those pixels; none when they do not fit the size.
cairo_surface_t* PictureSurface(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height)
        return nullptr;
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(picture);
        return nullptr;
    }
    cairo_surface_flush(picture);
    unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    for (int y = 0; y < height; ++y)
    {
        // Rows are copied one at a time because the stride may exceed width * 4 bytes.
        std::copy_n(pixels.data() + static_cast<std::size_t>(y) * width, width,
                    reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride));
    }
    cairo_surface_mark_dirty(picture);
    // The caller must destroy it.
    return picture;
}

} // namespace

void Canvas::StretchPicture(const std::vector<std::uint32_t>& pixels, int width, int height, double left,
                            double top, double right, double bottom)
{
    if (right <= left || bottom <= top)
        return;
    cairo_surface_t* picture = PictureSurface(pixels, width, height);
    if (picture == nullptr)
        return;
    cairo_save(cairo_);
    cairo_translate(cairo_, left - 0.5, top - 0.5);
    // Comes after the shift so that left and top stay unscaled. A picture 10 wide drawn from left
    // 10 to right 30 is scaled by 2 and fills pixels 10 to 29.
    cairo_scale(cairo_, (right - left) / width, (bottom - top) / height);
    cairo_set_source_surface(cairo_, picture, 0.0, 0.0);
    cairo_pattern_set_filter(cairo_get_source(cairo_), CAIRO_FILTER_BILINEAR);
    // Without padding the bilinear filter would mix transparent surroundings into the outermost
    // pixels.
    cairo_pattern_set_extend(cairo_get_source(cairo_), CAIRO_EXTEND_PAD);
    cairo_rectangle(cairo_, 0.0, 0.0, width, height);
    cairo_fill(cairo_);
    cairo_restore(cairo_);
    cairo_surface_destroy(picture);
}

void Canvas::DrawPicture(const std::vector<std::uint32_t>& pixels, int width, int height, int left, int top)
{
    cairo_surface_t* picture = PictureSurface(pixels, width, height);
    if (picture == nullptr)
        return;
    cairo_save(cairo_);
    // Drawing is offset by half a pixel to hit pixel centres; a picture
    // lands on whole pixels.
    cairo_translate(cairo_, -0.5, -0.5);
    cairo_set_source_surface(cairo_, picture, left, top);
    cairo_pattern_set_filter(cairo_get_source(cairo_), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cairo_, left, top, width, height);
    cairo_fill(cairo_);
    cairo_restore(cairo_);
    cairo_surface_destroy(picture);
}

std::vector<std::uint8_t> Canvas::GetRgbPixels() const
{
    std::vector<std::uint8_t> pixels;
    // A page handed in has no pixels to read back, so the result is empty.
    if (surface_ == nullptr)
        return pixels;
    pixels.reserve(static_cast<std::size_t>(width_) * height_ * 3);
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y)
    {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width_; ++x)
        {
            pixels.push_back(static_cast<std::uint8_t>(row[x] >> 16));
            pixels.push_back(static_cast<std::uint8_t>(row[x] >> 8));
            pixels.push_back(static_cast<std::uint8_t>(row[x]));
        }
    }
    return pixels;
}

} // namespace platform
