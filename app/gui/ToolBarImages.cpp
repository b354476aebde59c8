/*
 * Draws the tool bar pictures in code, so that no image files are needed. DrawToolImage and
 * DrawDisabledToolImage both go through DrawImage, which prepares a transparent image and lets
 * Draw paint one glyph on it. Draw picks the shapes by glyph and builds them from the small
 * helpers Use, Line, Polygon and Track. The pen and brush live in the graphics context: Use sets
 * them, and they hold for the shapes that follow until the next Use. Nothing is cached, so each
 * call draws anew.
 */
#include "app/gui/ToolBarImages.h"

#include <wx/graphics.h>
#include <wx/image.h>

#include <memory>
#include <utility>

namespace
{

// The palette the glyphs share; changing a colour here changes it in each picture that uses it.
const wxColour Ink(40, 40, 40);
const wxColour Paper(250, 250, 245);
const wxColour Folder(230, 190, 80);
const wxColour Blue(50, 90, 170);
const wxColour Green(60, 140, 60);
const wxColour Red(200, 50, 40);
const wxColour Rail(110, 110, 120);
const wxColour Brown(130, 90, 50);

// Strokes with the pen set last; the brush plays no part.
void Line(wxGraphicsContext& gc, double x1, double y1, double x2, double y2)
{
    gc.StrokeLine(x1, y1, x2, y2);
}

// Fills with the current brush and outlines with the current pen. The last point is joined to the
// first by CloseSubpath, so callers do not repeat it: three points make a whole triangle.
void Polygon(wxGraphicsContext& gc, std::initializer_list<wxPoint2DDouble> points)
{
    wxGraphicsPath path = gc.CreatePath();
    bool first = true;
    for (const wxPoint2DDouble& p : points)
    {
        if (first)
            path.MoveToPoint(p);
        else
            path.AddLineToPoint(p);
        first = false;
    }
    path.CloseSubpath();
    gc.DrawPath(path);
}

// Sets pen and brush together. Passing wxNullColour as the brush leaves shapes unfilled. The width
// is cut to a whole number, so 1.5 would draw as 1.
void Use(wxGraphicsContext& gc, const wxColour& pen, const wxColour& brush, double width = 1.0)
{
    gc.SetPen(wxPen(pen, static_cast<int>(width)));
    gc.SetBrush(brush.IsOk() ? wxBrush(brush) : *wxTRANSPARENT_BRUSH);
}

// Draws five ties, then two rails over them. The offsets are purely horizontal, which suits a
// track running up the picture: from (8, 1) to (8, 15) the ties lie at y = 1, 4.5, 8, 11.5 and 15,
// from x = 5 to 11, with the rails at x = 6 and 10.
void Track(wxGraphicsContext& gc, double x1, double y1, double x2, double y2)
{
    Use(gc, Brown, wxNullColour, 1);
    for (int i = 0; i <= 4; ++i)
    {
        // Dividing by 4.0 keeps the fraction; whole-number division would put the first four ties
        // on one spot.
        const double t = i / 4.0;
        const double x = x1 + (x2 - x1) * t;
        const double y = y1 + (y2 - y1) * t;
        Line(gc, x - 3, y, x + 3, y);
    }
    Use(gc, Rail, wxNullColour, 1);
    Line(gc, x1 - 2, y1, x2 - 2, y2);
    Line(gc, x1 + 2, y1, x2 + 2, y2);
}

// Coordinates run from 0 to 16 with y pointing down, and no scaling is applied. Many edges lie on
// halves because a one-pixel line centred there covers one row of pixels instead of straddling
// two. Later shapes cover earlier ones, so the order within a case matters. A glyph without a case
// leaves the image transparent.
void Draw(wxGraphicsContext& gc, ToolGlyph glyph)
{
    switch (glyph)
    {
    case ToolGlyph::New:
        Use(gc, Ink, Paper);
        Polygon(gc, {{3.5, 1.5}, {10.5, 1.5}, {13.5, 4.5}, {13.5, 14.5}, {3.5, 14.5}});
        // These two lines meet at (10.5, 4.5) and turn the cut corner into a fold.
        Line(gc, 10.5, 1.5, 10.5, 4.5);
        Line(gc, 10.5, 4.5, 13.5, 4.5);
        break;
    case ToolGlyph::Open:
        Use(gc, Ink, Folder);
        Polygon(gc, {{1.5, 3.5}, {6.5, 3.5}, {7.5, 5.5}, {14.5, 5.5}, {14.5, 13.5}, {1.5, 13.5}});
        Line(gc, 1.5, 7.5, 14.5, 7.5);
        break;
    case ToolGlyph::Save:
        Use(gc, Ink, Blue);
        gc.DrawRectangle(1.5, 1.5, 13, 13);
        Use(gc, Ink, Paper);
        gc.DrawRectangle(4.5, 1.5, 7, 5);
        gc.DrawRectangle(3.5, 9.5, 9, 5);
        break;
    case ToolGlyph::Help:
        Use(gc, Blue, Paper, 2);
        gc.DrawEllipse(1.5, 1.5, 13, 13);
        gc.SetFont(wxFont(wxFontInfo(8).Bold()), Blue);
        gc.DrawText("?", 5, 2);
        break;
    // Both glyphs share the lens, handle and horizontal bar; the upright bar added for ZoomIn
    // crosses it at (6, 6), the centre of the lens.
    case ToolGlyph::ZoomIn:
    case ToolGlyph::ZoomOut:
        Use(gc, Ink, Paper, 1);
        gc.DrawEllipse(1.5, 1.5, 9, 9);
        Use(gc, Ink, wxNullColour, 2);
        Line(gc, 9, 9, 14, 14);
        Line(gc, 4, 6, 8, 6);
        if (glyph == ToolGlyph::ZoomIn)
            Line(gc, 6, 4, 6, 8);
        break;
    case ToolGlyph::FastForward:
        Use(gc, Green, Green);
        Polygon(gc, {{1, 3}, {8, 8}, {1, 13}});
        Polygon(gc, {{8, 3}, {15, 8}, {8, 13}});
        break;
    case ToolGlyph::Signal:
        Use(gc, Ink, Ink);
        gc.DrawRectangle(7, 9, 2, 6);
        gc.DrawRectangle(4.5, 0.5, 7, 9);
        Use(gc, Ink, Red);
        gc.DrawEllipse(6, 1.5, 4, 3);
        Use(gc, Ink, Green);
        gc.DrawEllipse(6, 5, 4, 3);
        break;
    case ToolGlyph::House:
        Use(gc, Ink, Paper);
        gc.DrawRectangle(3.5, 7.5, 9, 7);
        Use(gc, Ink, Red);
        Polygon(gc, {{1, 8}, {8, 1}, {15, 8}});
        break;
    case ToolGlyph::Camera:
        Use(gc, Ink, Rail);
        gc.DrawRectangle(1.5, 4.5, 13, 9);
        gc.DrawRectangle(5.5, 2.5, 5, 2);
        Use(gc, Ink, Paper);
        gc.DrawEllipse(5.5, 6.5, 5, 5);
        break;
    case ToolGlyph::Eye:
        Use(gc, Ink, Paper);
        gc.DrawEllipse(1.5, 4.5, 13, 7);
        Use(gc, Ink, Blue);
        gc.DrawEllipse(5.5, 5.5, 5, 5);
        break;
    case ToolGlyph::Run:
        Use(gc, Green, Green);
        Polygon(gc, {{4, 2}, {13, 8}, {4, 14}});
        break;
    case ToolGlyph::Pause:
        Use(gc, Blue, Blue);
        gc.DrawRectangle(3.5, 2.5, 3, 11);
        gc.DrawRectangle(9.5, 2.5, 3, 11);
        break;
    case ToolGlyph::Step:
        Use(gc, Green, Green);
        Polygon(gc, {{2, 2}, {10, 8}, {2, 14}});
        gc.DrawRectangle(11.5, 2.5, 2, 11);
        break;
    case ToolGlyph::Speed1:
    case ToolGlyph::Speed2:
    case ToolGlyph::Speed5:
        gc.SetFont(wxFont(wxFontInfo(8).Bold()), Green);
        gc.DrawText(glyph == ToolGlyph::Speed1 ? "1x" : glyph == ToolGlyph::Speed2 ? "2x" : "5x", 1, 2);
        break;
    case ToolGlyph::Clock:
        Use(gc, Ink, Paper);
        gc.DrawEllipse(1.5, 1.5, 13, 13);
        // Both hands start at (8, 8), the centre of the face: 1.5 + 13 / 2.
        Line(gc, 8, 8, 8, 4);
        Line(gc, 8, 8, 11, 9);
        break;
    case ToolGlyph::Straight:
        Track(gc, 8, 1, 8, 15);
        break;
    case ToolGlyph::Curve:
    {
        // The braces are required: without them the later case labels would jump past the
        // initialised paths, which C++ forbids.
        Use(gc, Rail, wxNullColour, 1);
        wxGraphicsPath outer = gc.CreatePath();
        // Both arcs are centred on the corner (16, 16). With y pointing down, the outer one runs
        // from (4, 16) to (16, 4) and the inner one, of radius 8, from (8, 16) to (16, 8).
        outer.AddArc(16, 16, 12, M_PI, 1.5 * M_PI, true);
        gc.StrokePath(outer);
        wxGraphicsPath inner = gc.CreatePath();
        inner.AddArc(16, 16, 8, M_PI, 1.5 * M_PI, true);
        gc.StrokePath(inner);
        break;
    }
    case ToolGlyph::Options:
        Use(gc, Ink, Paper);
        gc.DrawRectangle(1.5, 1.5, 13, 13);
        Use(gc, Green, wxNullColour, 2);
        Line(gc, 4, 8, 7, 11);
        Line(gc, 7, 11, 12, 4);
        break;
    case ToolGlyph::Erase:
        Use(gc, Red, wxNullColour, 2);
        Line(gc, 3, 3, 13, 13);
        Line(gc, 13, 3, 3, 13);
        break;
    case ToolGlyph::Train:
        Use(gc, Ink, Red);
        gc.DrawRectangle(1.5, 4.5, 13, 7);
        Use(gc, Ink, Paper);
        gc.DrawRectangle(3.5, 6.5, 3, 2);
        gc.DrawRectangle(9.5, 6.5, 3, 2);
        Use(gc, Ink, Ink);
        gc.DrawEllipse(3, 11, 3, 3);
        gc.DrawEllipse(10, 11, 3, 3);
        break;
    case ToolGlyph::Drive:
        Use(gc, Ink, wxNullColour, 2);
        gc.DrawEllipse(2, 2, 12, 12);
        Line(gc, 8, 8, 8, 14);
        Line(gc, 2, 8, 14, 8);
        break;
    case ToolGlyph::Gradient:
        Use(gc, Brown, Brown);
        Polygon(gc, {{0, 15}, {16, 5}, {16, 15}});
        Use(gc, Rail, wxNullColour, 1);
        // Runs parallel to the slope, 2 units above it at both ends.
        Line(gc, 0, 13, 16, 3);
        break;
    case ToolGlyph::Reverse:
        Use(gc, Blue, Blue);
        Polygon(gc, {{1, 5}, {6, 1}, {6, 9}});
        Polygon(gc, {{15, 11}, {10, 7}, {10, 15}});
        Use(gc, Blue, wxNullColour, 2);
        Line(gc, 6, 5, 13, 5);
        Line(gc, 3, 11, 10, 11);
        break;
    case ToolGlyph::Hill:
        Use(gc, Green, Green);
        Polygon(gc, {{0, 15}, {6, 4}, {9, 9}, {11, 6}, {16, 15}});
        break;
    case ToolGlyph::Raise:
        Use(gc, Brown, Brown);
        gc.DrawRectangle(0, 11, 16, 5);
        Use(gc, Blue, Blue);
        Polygon(gc, {{8, 1}, {13, 6}, {10, 6}, {10, 10}, {6, 10}, {6, 6}, {3, 6}});
        break;
    case ToolGlyph::Paint:
        Use(gc, Brown, Brown);
        gc.DrawRectangle(10, 1, 3, 8);
        Use(gc, Ink, Green);
        Polygon(gc, {{8, 9}, {15, 9}, {14, 15}, {9, 15}});
        Use(gc, Green, Green);
        gc.DrawRectangle(0, 13, 7, 3);
        break;
    case ToolGlyph::Generate:
        Use(gc, Green, Green);
        Polygon(gc, {{0, 15}, {5, 7}, {10, 15}});
        Use(gc, Blue, wxNullColour, 2);
        // The lambda is called on the spot and keeps the path local to it, so this case needs no
        // braces of its own.
        gc.StrokePath([&gc] {
            wxGraphicsPath arc = gc.CreatePath();
            arc.AddArc(11, 6, 4, 0, 1.5 * M_PI, false);
            return arc;
        }());
        break;
    case ToolGlyph::TerrainPoints:
        Use(gc, Ink, Red);
        // The pairs are centres; taking off 1.5, half the dot's size, gives the corner that
        // DrawEllipse expects.
        for (const auto& [x, y] : {std::pair{3.0, 4.0}, {11.0, 3.0}, {7.0, 9.0}, {2.0, 13.0}, {13.0, 12.0}})
            gc.DrawEllipse(x - 1.5, y - 1.5, 3, 3);
        break;
    case ToolGlyph::Chart:
        Use(gc, Ink, Blue);
        gc.DrawRectangle(1.5, 9.5, 3, 5);
        gc.DrawRectangle(6.5, 4.5, 3, 10);
        gc.DrawRectangle(11.5, 1.5, 3, 13);
        break;
    case ToolGlyph::Grid:
        Use(gc, Green, wxNullColour, 1);
        // The lines are 4 apart in both directions, which makes three cells by three.
        for (double v : {1.5, 5.5, 9.5, 13.5})
        {
            Line(gc, v, 1.5, v, 13.5);
            Line(gc, 1.5, v, 13.5, v);
        }
        break;
    case ToolGlyph::Label:
        Use(gc, Ink, Folder);
        Polygon(gc, {{1, 4}, {11, 4}, {15, 8}, {11, 12}, {1, 12}});
        Use(gc, Ink, Paper);
        gc.DrawEllipse(10, 7, 2, 2);
        break;
    case ToolGlyph::Marker:
        Use(gc, Ink, Ink);
        gc.DrawRectangle(3, 1, 1.5, 14);
        Use(gc, Red, Red);
        Polygon(gc, {{4.5, 1}, {14, 4}, {4.5, 7}});
        break;
    }
}

wxImage DrawImage(ToolGlyph glyph)
{
    wxImage image(ToolImageSize, ToolImageSize);
    // GetAlpha has nothing to return until the alpha channel exists. The new channel starts
    // opaque, so it is then cleared to keep the background transparent.
    image.InitAlpha();
    std::fill_n(image.GetAlpha(), ToolImageSize * ToolImageSize, 0);
    {
        // The context writes its drawing to the image at the latest when it is destroyed, so this
        // block must end before the image is returned. If no context can be made, the image stays
        // blank.
        const std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (gc)
        {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            Draw(*gc, glyph);
        }
    }
    return image;
}

} // namespace

wxBitmap DrawToolImage(ToolGlyph glyph)
{
    return wxBitmap(DrawImage(glyph));
}

wxBitmap DrawDisabledToolImage(ToolGlyph glyph)
{
    // Greys a finished picture, so a change to a glyph in Draw reaches both states.
    return wxBitmap(DrawImage(glyph).ConvertToDisabled());
}
