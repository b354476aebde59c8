#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform
{

struct Colour
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Colour&) const = default;
};

// Solid lines of a width in pixels.
struct Pen
{
    Colour colour;
    double width = 1.0;
};

struct CanvasPoint
{
    double x = 0.0;
    double y = 0.0;
};

// A picture in pixel coordinates from the top left corner, drawn in memory
// or onto a page the printing framework hands in. It draws as a window's
// device context does: whole pixels without smoothing, integer coordinates on
// pixel centres, lines in the current pen (a width below one draws one pixel
// wide), a current position for MoveTo and LineTo. A picture in memory starts
// white with a black pen of one pixel, at 96 pixels an inch.
class Canvas
{
public:
    Canvas(int width, int height);
    // Draws onto `target` (a printer's page, a PDF page), whose user space
    // is already in device pixels: `width` x `height` of them, at the given
    // pixels an inch. The target keeps its own state once the canvas goes.
    Canvas(cairo_t* target, int width, int height, double pixelsPerInchX, double pixelsPerInchY);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    double GetPixelsPerInchX() const { return pixelsPerInchX_; }
    double GetPixelsPerInchY() const { return pixelsPerInchY_; }
    // A picture in memory that stands for a page of a printer of this
    // resolution.
    void SetResolution(double pixelsPerInchX, double pixelsPerInchY);

    void Clear(Colour colour);
    void SetPen(const Pen& pen) { pen_ = pen; }
    const Pen& GetPen() const { return pen_; }

    void MoveTo(double x, double y);
    // A line from the current position, which then moves to (x, y).
    void LineTo(double x, double y);
    void Polyline(const std::vector<CanvasPoint>& points);
    // One cubic Bezier curve through its four control points.
    void Bezier(CanvasPoint start, CanvasPoint control1, CanvasPoint control2, CanvasPoint end);
    // The outline of the ellipse inside the rectangle.
    void Ellipse(double left, double top, double right, double bottom);
    // Windows-1252 text in the text colour on a transparent ground, its top
    // left corner at (x, y).
    void Text(double x, double y, const std::string& text, double size = 12.0);
    // None (the start): text takes the pen's colour.
    void SetTextColour(std::optional<Colour> colour) { textColour_ = colour; }
    const std::optional<Colour>& GetTextColour() const { return textColour_; }

    // Nothing is drawn outside the rectangle (edges included) until the clip
    // is reset.
    void ClipRectangle(double left, double top, double right, double bottom);
    void ResetClip();

    // None outside the canvas, and for a page handed in.
    std::optional<Colour> GetPixel(int x, int y) const;

    // The rectangle, edges included, filled with the colour.
    void FillRectangle(double left, double top, double right, double bottom, Colour colour);
    // The ellipse inside the rectangle filled with the colour and outlined
    // in the pen.
    void FillEllipse(double left, double top, double right, double bottom, Colour colour);
    // Text in the named face (fontconfig finds the nearest), `size` pixels
    // high; the width it takes.
    void FaceText(double x, double y, const std::string& text, double size, const std::string& face);
    double FaceTextWidth(const std::string& text, double size, const std::string& face);
    // A picture of `width` x `height` pixels (0xAARRGGBB, rows from the top,
    // alpha ignored) stretched over the rectangle from (left, top) to
    // (right, bottom), edges excluded. A picture whose pixel count does not
    // match its size draws nothing.
    void StretchPicture(const std::vector<std::uint32_t>& pixels, int width, int height, double left, double top,
                        double right, double bottom);
    // The same picture copied pixel for pixel with its top left at (left,
    // top).
    void DrawPicture(const std::vector<std::uint32_t>& pixels, int width, int height, int left, int top);
    // Red, green and blue bytes of every pixel, row by row from the top: what
    // a window needs to show the picture.
    std::vector<std::uint8_t> GetRgbPixels() const;

private:
    void Stroke();
    void EllipsePath(double left, double top, double right, double bottom);
    void SelectFace(const std::string& face, double size);

    int width_;
    int height_;
    // Null for a page handed in.
    cairo_surface_t* surface_;
    cairo_t* cairo_;
    double pixelsPerInchX_ = 96.0;
    double pixelsPerInchY_ = 96.0;
    Pen pen_;
    std::optional<Colour> textColour_;
    CanvasPoint position_;
};

} // namespace platform
