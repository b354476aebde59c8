/*
 * Holds the state of the map digitiser and converts between window pixels and layout metres, for
 * either a single picture placed by two datum points or a session of tiles placed by its latitude
 * and longitude rectangle. Calibration sets the scales and offsets that the picture conversions
 * use together with zoom and scroll. The scroll position counts picture pixels for a picture but
 * zoomed canvas pixels for tiles, so most conversions have two branches. Scrolling and zooming
 * finish in UpdateScrollBars, which brings the position back into range. The current line is kept
 * in layout metres, so it stays in place on the map however the view moves.
 */
#include "terrain/Digitiser.h"

#include "common/TextureFile.h"
#include "platform/core/Strings.h"
#include "platform/draw2d/Canvas.h"
#include "terrain/MapCalibrationFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{

// Metres in a degree of latitude, and the session canvas's metres a pixel
// at zoom 1.
constexpr double DigitiserMetresPerDegree = 111180.0;
constexpr double CanvasMetresPerPixel = 10.0;
constexpr float DigitiserSessionOrigin = 10000.0f;

// Zoomed in without limit, a size in pixels would outgrow an int.
int Pixels(double value)
{
    // Half the int range leaves room for the sums that follow: the difference of two such results
    // still fits an int.
    return static_cast<int>(
        std::clamp(value, static_cast<double>(INT_MIN / 2), static_cast<double>(INT_MAX / 2)));
}

// Answers nothing for a picture that cannot be read, has no area or holds more than
// MaxPicturePixels, so callers need test just the optional.
std::optional<platform::gfx::Image> ReadMapPicture(const std::string& path)
{
    std::optional<platform::gfx::Image> image = ReadTextureFile(path);
    // Multiplied as long long, because 50000 by 50000 pixels already exceeds an int.
    if (image && (image->width <= 0 || image->height <= 0 ||
                  static_cast<long long>(image->width) * image->height > Digitiser::MaxPicturePixels))
        return std::nullopt;
    return image;
}

// A dashed line of one pixel, as the closing edge of an outline.
void DashedLine(platform::Canvas& canvas, double x0, double y0, double x1, double y1)
{
    constexpr double Dash = 6.0;
    constexpr double Gap = 4.0;
    const double length = std::hypot(x1 - x0, y1 - y0);
    // A length of zero would divide by zero below, and an infinite one would keep the loop from
    // ending.
    if (!(length > 0.0) || !std::isfinite(length))
        return;
    const double ux = (x1 - x0) / length;
    const double uy = (y1 - y0) / length;
    for (double along = 0.0; along < length; along += Dash + Gap)
    {
        // The last dash is cut at the end point: a length of 25 gives dashes 0 to 6, 10 to 16 and
        // 20 to 25.
        const double end = std::min(along + Dash, length);
        canvas.MoveTo(x0 + ux * along, y0 + uy * along);
        canvas.LineTo(x0 + ux * end, y0 + uy * end);
    }
}

} // namespace

// The y conversions need this height because layout y grows northward from the session's south
// edge while window y grows downward from its north edge.
double Digitiser::SessionHeightMetres() const
{
    const MapSessionBounds bounds = GetSessionBounds();
    return (bounds.latMax - bounds.latMin) * DigitiserMetresPerDegree;
}

void Digitiser::WindowToLayout(float& x, float& y) const
{
    if (InTileMode())
    {
        const auto height = static_cast<float>(SessionHeightMetres());
        const auto perPixel = static_cast<float>(CanvasMetresPerPixel / zoom);
        // Scroll and x are both zoomed pixels, so they are added before scaling. At zoom 2 a pixel
        // is 5 m: scroll 100 and x 20 give 120 * 5 + 10000 = 10600.
        x = (static_cast<float>(scrollX) + x) * perPixel + DigitiserSessionOrigin;
        y = DigitiserSessionOrigin + height - (static_cast<float>(scrollY) + y) * perPixel;
        return;
    }
    WindowToMetres(x, y);
}

// The inverse of WindowToLayout; a change to either must be made in both, and in GetMapping, or
// clicks and drawn lines part.
void Digitiser::LayoutToWindow(float& x, float& y) const
{
    const auto z = static_cast<float>(zoom);
    if (InTileMode())
    {
        const auto height = static_cast<float>(SessionHeightMetres());
        // The 10 is CanvasMetresPerPixel and must change with it. At zoom 2 and scroll 100, x
        // 10600 comes back as 600 * 2 / 10 - 100 = 20.
        x = (x - DigitiserSessionOrigin) * z / 10.0f - static_cast<float>(scrollX);
        y = (DigitiserSessionOrigin + height - y) * z / 10.0f - static_cast<float>(scrollY);
        return;
    }
    // The scroll is in picture pixels here, so it is taken off before the zoom is applied.
    x = ((x - offsetX) / scaleX - static_cast<float>(scrollX)) * z;
    y = ((y - offsetY) / scaleY - static_cast<float>(scrollY)) * z;
}

// Gives the conversion of WindowToLayout in double precision, as the layout position of the
// window's top left corner and the pixels to a metre.
platform::ViewMapping Digitiser::GetMapping() const
{
    if (InTileMode())
    {
        const double perPixel = CanvasMetresPerPixel / zoom;
        return platform::ViewMapping(DigitiserSessionOrigin + scrollX * perPixel,
                                     DigitiserSessionOrigin + SessionHeightMetres() - scrollY * perPixel,
                                     1.0 / perPixel);
    }
    // On a map with north at the top scaleY is negative, since pixel rows run down and layout y
    // runs up; the minus sign then makes the vertical scale positive, as in the tile branch.
    return platform::ViewMapping(offsetX + scrollX * static_cast<double>(scaleX),
                                 offsetY + scrollY * static_cast<double>(scaleY), zoom / scaleX,
                                 -zoom / scaleY);
}

// At zoom 2 and scroll 30, window x 100 is picture column 100 / 2 + 30 = 80. Datum pixels must be
// in this unit, since WindowToMetres applies the calibration to it.
void Digitiser::WindowToPicture(float& x, float& y) const
{
    const auto z = static_cast<float>(zoom);
    x = x / z + static_cast<float>(scrollX);
    y = y / z + static_cast<float>(scrollY);
}

void Digitiser::WindowToMetres(float& x, float& y) const
{
    WindowToPicture(x, y);
    x = x * scaleX + offsetX;
    y = y * scaleY + offsetY;
}

// Both edges count as inside, so a position equal to the width or height is accepted.
bool Digitiser::IsInsideArea(float px, float py) const
{
    return px >= 0.0f && px <= static_cast<float>(areaWidth) && py >= 0.0f &&
           py <= static_cast<float>(areaHeight);
}

// ---- scrolling and zoom

int Digitiser::CanvasWidth() const
{
    const MapSessionBounds bounds = GetSessionBounds();
    // A degree of longitude shrinks with the cosine of the latitude; the southern edge's value
    // serves the whole session, so tile columns stay straight. One degree at latitude 60 is about
    // 5560 pixels at zoom 1. DrawMapTiles repeats this expression, 3.141 included, and must keep
    // matching it.
    const double metresPerSecond =
        std::cos(bounds.latMin * 3.141 / 180.0) * DigitiserMetresPerDegree / 3600.0;
    return Pixels((bounds.longMax - bounds.longMin) * 3600.0 * metresPerSecond * zoom / CanvasMetresPerPixel);
}

int Digitiser::CanvasHeight() const
{
    const MapSessionBounds bounds = GetSessionBounds();
    // One degree of latitude is 11118 pixels at zoom 1, at whatever latitude.
    return Pixels((bounds.latMax - bounds.latMin) * 3600.0 * (DigitiserMetresPerDegree / 3600.0) * zoom /
                  CanvasMetresPerPixel);
}

Digitiser::Bars Digitiser::UpdateScrollBars()
{
    // An area without a size yet is taken as 100 pixels, so the ranges can still be worked out.
    const int width = areaWidth > 0 ? areaWidth : 100;
    const int height = areaHeight > 0 ? areaHeight : 100;
    return InTileMode() ? UpdateTileScrollBars(width, height) : UpdatePictureScrollBars(width, height);
}

Digitiser::Bars Digitiser::UpdatePictureScrollBars(int width, int height)
{
    // The range is the part of the picture that does not fit, in picture pixels: 1000 columns in a
    // window of 400 at zoom 2 show 200 and leave 800.
    const int rangeX = Pixels(pictureWidth - width / zoom);
    const int rangeY = Pixels(pictureHeight - height / zoom);
    // The limit of 0 is applied last, so a picture smaller than the window, whose range is
    // negative, sits at 0. std::clamp would not do, as it needs its lower limit not above the
    // upper.
    scrollX = std::max(std::min(scrollX, rangeX), 0);
    scrollY = std::max(std::min(scrollY, rangeY), 0);
    return {{rangeX, scrollX}, {rangeY, scrollY}};
}

Digitiser::Bars Digitiser::UpdateTileScrollBars(int width, int height)
{
    // The canvas size already includes the zoom, so the window's width is taken off undivided.
    const int rangeX = CanvasWidth() - width;
    const int rangeY = CanvasHeight() - height;
    scrollX = std::max(std::min(scrollX, rangeX), 0);
    scrollY = std::max(std::min(scrollY, rangeY), 0);
    return {{rangeX, scrollX}, {rangeY, scrollY}};
}

namespace
{

// Works out the position asked for without limiting it; both callers go on to UpdateScrollBars,
// which does.
int Scrolled(int scroll, Digitiser::Scroll request, int position, bool tiles, int areaSize, int pictureSize,
             double zoom)
{
    using S = Digitiser::Scroll;
    // A line is one picture pixel for a picture and a twenty-fifth of the window for tiles; a page
    // is one windowful, each in the unit its mode scrolls in.
    const int line = tiles ? areaSize / 25 : 1;
    const int page = tiles ? areaSize : Pixels(areaSize / zoom);
    switch (request)
    {
    case S::LineBack:
        return scroll - line;
    case S::LineForward:
        return scroll + line;
    case S::PageBack:
        return scroll - page;
    case S::PageForward:
        return scroll + page;
    case S::Thumb:
        return position;
    case S::Start:
        return 0;
    case S::End:
        return Pixels(static_cast<double>(scroll) + pictureSize - areaSize);
    }
    return scroll;
}

} // namespace

Digitiser::Bars Digitiser::ScrollHorizontal(Scroll request, int position)
{
    scrollX = Scrolled(scrollX, request, position, InTileMode(), areaWidth, pictureWidth, zoom);
    return UpdateScrollBars();
}

Digitiser::Bars Digitiser::ScrollVertical(Scroll request, int position)
{
    scrollY = Scrolled(scrollY, request, position, InTileMode(), areaHeight, pictureHeight, zoom);
    return UpdateScrollBars();
}

Digitiser::Bars Digitiser::ZoomIn()
{
    zoom *= 2.0;
    // Doubled as a double and limited by Pixels, since doubling a large int could overflow.
    scrollX = Pixels(scrollX * 2.0);
    scrollY = Pixels(scrollY * 2.0);
    return UpdateScrollBars();
}

Digitiser::Bars Digitiser::ZoomOut()
{
    zoom /= 2.0;
    scrollX /= 2;
    scrollY /= 2;
    return UpdateScrollBars();
}

// Takes the view centre's window position and scrolls a tenth of its distance from the middle of
// the area, so repeated calls approach it gradually. Within 10 pixels of the middle nothing moves,
// which lets the map come to rest; 50 pixels to the right moves scrollX by 5. Answers whether it
// scrolled.
bool Digitiser::FollowViewCentre(float px, float py)
{
    // Uncalibrated, the view's centre has no place on the map.
    if (!std::isfinite(px) || !std::isfinite(py))
        return false;
    const float dx = px - static_cast<float>(areaWidth / 2);
    const float dy = py - static_cast<float>(areaHeight / 2);
    bool moved = false;
    if (dx < -10.0f || dx > 10.0f)
    {
        scrollX = Pixels(scrollX + dx / 10.0f);
        moved = true;
    }
    if (dy < -10.0f || dy > 10.0f)
    {
        scrollY = Pixels(scrollY + dy / 10.0f);
        moved = true;
    }
    if (moved)
        UpdateScrollBars();
    return moved;
}

// ---- the map

bool Digitiser::LoadPicture(const std::string& path)
{
    std::optional<platform::gfx::Image> loaded = ReadMapPicture(path);
    if (!loaded)
    {
        // The earlier picture stays in memory, but a width of 0 keeps DrawMap from showing it.
        pictureWidth = 0;
        pictureHeight = 0;
        return false;
    }
    picture = std::move(loaded);
    pictureWidth = picture->width;
    pictureHeight = picture->height;
    return true;
}

void Digitiser::OpenMap(const std::string& path)
{
    mapPath = path;
    LoadPicture(mapPath);
    zoom = 1.0;
    scrollX = 0;
    scrollY = 0;
    UpdateScrollBars();
    // A datum belongs to one picture, so the line tools are refused until the new one has been
    // calibrated.
    calibrated = false;
}

// Parses the node's text anew at each call, so DrawMapTiles takes the bounds once before its loop.
// Text that is not a number also reads as 0.
MapSessionBounds Digitiser::GetSessionBounds() const
{
    MapSessionBounds bounds;
    if (session == nullptr)
        return bounds;
    // A missing value reads as empty, that is 0.
    bounds.latMin = std::atof(session->GetValue("LatMin").c_str());
    bounds.latMax = std::atof(session->GetValue("LatMax").c_str());
    bounds.longMin = std::atof(session->GetValue("LongMin").c_str());
    bounds.longMax = std::atof(session->GetValue("LongMax").c_str());
    bounds.mapFolder = session->GetValue("MapFolder");
    return bounds;
}

// Takes ownership of the node. It must be stored first, because GetSessionBounds reads it from
// there.
void Digitiser::StartTileSession(std::unique_ptr<cXmlNode> node)
{
    session = std::move(node);
    const MapSessionBounds bounds = GetSessionBounds();
    tiles = ScanMapTiles(bounds);
    // Copied into the reference so that a commit can place latitudes and longitudes without the
    // session node.
    geo.hasSession = true;
    geo.latMin = bounds.latMin;
    geo.latMax = bounds.latMax;
    geo.longMin = bounds.longMin;
    geo.longMax = bounds.longMax;
    offsetX = 0.0f;
    offsetY = 0.0f;
    scaleX = 0.0f;
    scaleY = 0.0f;
    // The session's rectangle already places the map, so the tools are open at once, with no datum
    // points; the zeroed scales belong to picture mode.
    calibrated = true;
}

// ---- calibration

void Digitiser::StartDatum(bool fromMenu)
{
    tool = DigitiserTool::FirstDatum;
    // Shuts the line tools out until SetSecondDatum succeeds.
    calibrated = false;
    if (fromMenu)
    {
        // Puts X back to the -1 it starts with; the old Y, latitude and longitude stay until they
        // are overwritten.
        geo.geoX1 = -1.0;
        geo.geoX2 = -1.0;
        toolText = "Set map ref:";
    }
    prompt = "Click on first datum point";
}

// Keeps the same click twice, in picture pixels and in layout metres; the scales come from
// comparing both with the second datum.
void Digitiser::SetFirstDatum(float pixelX, float pixelY, float x, float y)
{
    datumPixelX1 = pixelX;
    datumPixelY1 = pixelY;
    datumX1 = x;
    datumY1 = y;
    tool = DigitiserTool::SecondDatum;
    prompt = "Click on second datum point";
}

// Needs the pixels alone, so it can be asked before the point's metres are known. The same column
// or row as the first datum would make a scale divide by zero.
std::optional<std::string> Digitiser::RefuseSecondDatumPixel(float pixelX, float pixelY) const
{
    if (pixelX == datumPixelX1 || pixelY == datumPixelY1)
        return std::string("Click on second datum point: it must lie across and up or down from the first");
    return std::nullopt;
}

// Both checks come before anything but the prompt changes, so after a refusal the tool is still
// SecondDatum and another click can be tried.
bool Digitiser::SetSecondDatum(float pixelX, float pixelY, float x, float y)
{
    if (const auto refusal = RefuseSecondDatumPixel(pixelX, pixelY))
    {
        prompt = *refusal;
        return false;
    }
    // Equal metres would make a scale of 0, by which LayoutToWindow divides.
    if (x == datumX1 || y == datumY1)
    {
        prompt = "Click on second datum point: its X and Y must both differ from the first's";
        return false;
    }
    tool = DigitiserTool::None;
    datumPixelX2 = pixelX;
    datumPixelY2 = pixelY;
    datumX2 = x;
    datumY2 = y;
    // Pixels 100 and 300 at x 1000 and 1400 give 400 / 200 = 2 m a pixel and an offset of 1000 -
    // 100 * 2 = 800; pixel 300 then maps back to 1400.
    scaleX = (datumX2 - datumX1) / (datumPixelX2 - datumPixelX1);
    scaleY = (datumY2 - datumY1) / (datumPixelY2 - datumPixelY1);
    offsetX = datumX1 - datumPixelX1 * scaleX;
    offsetY = datumY1 - datumPixelY1 * scaleY;
    prompt.clear();
    toolText.clear();
    calibrated = true;
    // Has to come after the scales and offsets are set, since it puts the file's pixel positions
    // through them.
    ReadPictureReferencePoints();
    return true;
}

std::string Digitiser::CalibrationFilePath() const
{
    // The calibration file lies beside the map with its extension replaced: "area.bmp" gives
    // "area.gmi". A path without a dot has it appended.
    const std::size_t dot = mapPath.rfind('.');
    return (dot == std::string::npos ? mapPath : mapPath.substr(0, dot)) + ".gmi";
}

void Digitiser::ReadPictureReferencePoints()
{
    const std::vector<GmiPoint> found = ReadPictureCalibration(CalibrationFilePath());
    // Uses the first two points at most; with fewer, the reference points not found keep their
    // values.
    for (std::size_t n = 0; n < found.size() && n < 2; ++n)
    {
        const GmiPoint& point = found[n];
        const double x = point.x * static_cast<double>(scaleX) + offsetX;
        const double y = point.y * static_cast<double>(scaleY) + offsetY;
        (n == 0 ? geo.geoX1 : geo.geoX2) = x;
        (n == 0 ? geo.geoY1 : geo.geoY2) = y;
        (n == 0 ? geo.geoLat1 : geo.geoLat2) = point.latitude;
        (n == 0 ? geo.geoLon1 : geo.geoLon2) = point.longitude;
    }
}

void Digitiser::StartGeoPoints()
{
    tool = DigitiserTool::FirstGeoPoint;
    geo.geoX1 = -1.0;
    geo.geoX2 = -1.0;
    prompt = "Click on first Lat/Long datum point";
}

void Digitiser::SetGeoPoint(float x, float y, double latitude, double longitude)
{
    // The tool tells which of the two calls this is: the first moves it on to SecondGeoPoint, and
    // the next one fills the second point and ends the tool.
    if (tool == DigitiserTool::FirstGeoPoint)
    {
        geo.geoX1 = x;
        geo.geoY1 = y;
        geo.geoLat1 = latitude;
        geo.geoLon1 = longitude;
        tool = DigitiserTool::SecondGeoPoint;
        prompt = "Set second Coordinate Point";
        return;
    }
    geo.geoX2 = x;
    geo.geoY2 = y;
    geo.geoLat2 = latitude;
    geo.geoLon2 = longitude;
    tool = DigitiserTool::None;
    prompt.clear();
}

// ---- tools and the current line

bool Digitiser::ToggleTool(DigitiserTool wanted)
{
    // Choosing the active tool again switches it off, which is allowed even without a calibration.
    if (tool == wanted)
    {
        tool = DigitiserTool::None;
        return true;
    }
    // Refused: the tool and prompt stay as they were, and the caller learns it from the answer.
    if (!calibrated)
        return false;
    tool = wanted;
    switch (wanted)
    {
    case DigitiserTool::Contour:
        prompt = platform::Format("Click to set contour %f", static_cast<double>(elevation));
        break;
    case DigitiserTool::Track:
        prompt = platform::Format("Click to set track at %f", static_cast<double>(elevation));
        break;
    case DigitiserTool::ElevationArea:
        prompt = "Click to set define DEM area";
        break;
    default:
        break;
    }
    return true;
}

// Decides whether DrawMap shows the current line; a new tool that traces one has to be listed
// here.
bool Digitiser::IsLineTool() const
{
    switch (tool)
    {
    case DigitiserTool::Contour:
    case DigitiserTool::Track:
    case DigitiserTool::DoubleTrack:
    case DigitiserTool::Coastline:
    case DigitiserTool::TreeArea:
    case DigitiserTool::ElevationArea:
        return true;
    default:
        return false;
    }
}

void Digitiser::StartCoastline(float left, float right)
{
    tool = DigitiserTool::Coastline;
    // The left value shares the field of the contour elevation, so coastline points are stored
    // with it; the right one is kept apart for the commit.
    elevation = left;
    secondElevation = right;
    fixedElevation = true;
}

void Digitiser::AddLinePoint(float x, float y)
{
    // The elevation is copied at the click, so changing it later leaves earlier points alone.
    points.push_back({x, y, elevation});
    const bool contour = tool == DigitiserTool::Contour || tool == DigitiserTool::Coastline;
    // %d takes an int, and size_t may be wider, so the count is cast.
    prompt = platform::Format(contour ? "%d contour points." : "%d track points.",
                              static_cast<int>(points.size()));
}

void Digitiser::UpdateToolText()
{
    const auto e = static_cast<double>(elevation);
    switch (tool)
    {
    case DigitiserTool::None:
        toolText.clear();
        break;
    case DigitiserTool::Contour:
        toolText = platform::Format("Contour %fm", e);
        break;
    case DigitiserTool::Track:
        toolText = platform::Format("Track @ %fm", e);
        break;
    case DigitiserTool::DoubleTrack:
        toolText = platform::Format("Tracks @ %fm", e);
        break;
    case DigitiserTool::Text:
        toolText = "Text";
        break;
    // The remaining tools keep the text they find, such as the "Set map ref:" that StartDatum put
    // there.
    default:
        break;
    }
}

// ---- drawing

void Digitiser::DrawMap(platform::Canvas& canvas)
{
    canvas.Clear({200, 200, 200});
    if (InTileMode())
    {
        DrawMapTiles(canvas);
    }
    else if (pictureWidth > 0 && picture)
    {
        const double z = zoom;
        // The whole picture is placed and the canvas shows what falls on it: at scroll 30 and zoom
        // 2 its left edge is at -60, so column 30 meets the window's edge, as LayoutToWindow
        // expects.
        canvas.StretchPicture(picture->pixels, picture->width, picture->height, -scrollX * z, -scrollY * z,
                              (pictureWidth - scrollX) * z, (pictureHeight - scrollY) * z);
    }
    if (!IsLineTool() || points.empty())
        return;
    const platform::Colour colour =
        tool == DigitiserTool::Contour ? platform::Colour{0, 255, 0} : platform::Colour{255, 255, 0};
    std::vector<platform::CanvasPoint> line;
    line.reserve(points.size());
    for (const DigitisedPoint& point : points)
    {
        // LayoutToWindow overwrites its arguments, so it gets copies; the stored points must
        // remain in metres.
        float x = point.x;
        float y = point.y;
        LayoutToWindow(x, y);
        line.push_back({x, y});
    }
    canvas.SetPen({colour, 3.0});
    canvas.Polyline(line);
    // The outline is stored open, so its closing edge is drawn from the last point back to the
    // first; a single point has none.
    if (tool == DigitiserTool::ElevationArea && line.size() > 1)
    {
        canvas.SetPen({colour, 1.0});
        DashedLine(canvas, line.back().x, line.back().y, line.front().x, line.front().y);
    }
}

void Digitiser::DrawMapTiles(platform::Canvas& canvas)
{
    const MapSessionBounds bounds = GetSessionBounds();
    const double metresLon = std::cos(bounds.latMin * 3.141 / 180.0) * DigitiserMetresPerDegree / 3600.0;
    const double metresLat = DigitiserMetresPerDegree / 3600.0;
    canvas.ClipRectangle(0, 0, canvas.GetWidth() - 1, canvas.GetHeight() - 1);
    // Taken by reference, because the picture read below is kept in the tile for later drawings.
    for (MapTile& tile : tiles)
    {
        // Arc seconds from the session's west edge, and for top and bottom from its north edge
        // downward, as window y runs.
        const double left = (tile.left - bounds.longMin) * 3600.0;
        const double right = (tile.right - bounds.longMin) * 3600.0;
        const double top = (bounds.latMax - tile.top) * 3600.0;
        const double bottom = (bounds.latMax - tile.bottom) * 3600.0;
        // Each edge is rounded from the session's corner rather than from the tile's size, so two
        // tiles sharing an edge get the same pixel and leave no seam.
        const int x0 = Pixels(left * metresLon * zoom / CanvasMetresPerPixel) - scrollX;
        const int x1 = Pixels(right * metresLon * zoom / CanvasMetresPerPixel) - scrollX;
        const int y0 = Pixels(top * metresLat * zoom / CanvasMetresPerPixel) - scrollY;
        const int y1 = Pixels(bottom * metresLat * zoom / CanvasMetresPerPixel) - scrollY;
        // Tested before the picture is read, so a tile is not loaded until it first comes into
        // view.
        if (!(x0 < areaWidth && x1 > 0 && y1 > 0 && y0 < areaHeight))
            continue;
        // A picture that cannot be read is not tried again at every drawing:
        // refusing a damaged or oversized one costs more than drawing.
        if (!tile.pictureRead)
        {
            tile.picture = ReadMapPicture(bounds.mapFolder + "\\" + tile.name);
            tile.pictureRead = true;
        }
        if (tile.picture)
            canvas.StretchPicture(tile.picture->pixels, tile.picture->width, tile.picture->height, x0, y0, x1,
                                  y1);
    }
    // DrawMap draws the current line after this, and it must not be held to the tiles' clip.
    canvas.ResetClip();
}
