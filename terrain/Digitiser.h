#pragma once

#include "common/XmlNode.h"
#include "platform/draw2d/ViewMapping.h"
#include "platform/gfx/Image.h"
#include "terrain/DigitisedLine.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
class Canvas;
}

// One map tile of a tile session: its picture's name in the session's map
// folder, the longitudes of its left and right edges and the latitudes of its
// top and bottom edges, its size in pixels and its picture once drawn.
struct MapTile
{
    std::string name;
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    int height = 0;
    int width = 0;
    std::optional<platform::gfx::Image> picture;
    // The picture is read once, when the tile first shows, whether or not
    // it could be.
    bool pictureRead = false;
};

// The latitude/longitude rectangle a tile session covers, and its folder.
struct MapSessionBounds
{
    double latMin = 0.0;
    double latMax = 0.0;
    double longMin = 0.0;
    double longMax = 0.0;
    std::string mapFolder;
};

// What the map digitiser knows and does apart from its window: the map shown
// (a picture, or a session of tiles), how its pixels tie to layout metres,
// the scroll position and zoom, the active tool and the line traced so far.
class Digitiser
{
public:
    // A picture of more pixels than this is not shown: a scanned map is far
    // smaller, and anything larger would only exhaust memory.
    static constexpr long long MaxPicturePixels = 64ll << 20;

    // ---- the map area

    int areaWidth = 0;
    int areaHeight = 0;
    double zoom = 1.0;
    int scrollX = 0;
    int scrollY = 0;

    // True with a tile session loaded: the area then shows the session's
    // rectangle at 10 m a pixel (zoom 1), its south-west corner at layout
    // (10000, 10000).
    bool InTileMode() const { return session != nullptr; }

    // Map-area pixels to layout metres and back.
    void WindowToLayout(float& x, float& y) const;
    void LayoutToWindow(float& x, float& y) const;
    // The same as a mapping for the plan painter.
    platform::ViewMapping GetMapping() const;
    // Layout metres of an area pixel by the picture's calibration alone, as
    // the cursor readout and the context menu take them.
    void WindowToMetres(float& x, float& y) const;
    bool IsInsideArea(float px, float py) const;

    // ---- scrolling and zoom

    struct Bar
    {
        int range = 0; // positions 0 to range; none below 1
        int position = 0;
    };
    struct Bars
    {
        Bar horizontal;
        Bar vertical;
    };
    enum class Scroll
    {
        LineBack,
        LineForward,
        PageBack,
        PageForward,
        Thumb,
        Start,
        End,
    };

    // Keeps the scroll position inside the map and answers the bars.
    Bars UpdateScrollBars();
    Bars ScrollHorizontal(Scroll request, int position);
    Bars ScrollVertical(Scroll request, int position);
    // Twice or half the zoom and the scroll position.
    Bars ZoomIn();
    Bars ZoomOut();
    // With the view's centre at area pixel (px, py): a tenth of the way
    // towards centring it, unless it is within 10 pixels already. True when
    // the map moved.
    bool FollowViewCentre(float px, float py);

    // ---- the map

    std::string mapPath;
    std::optional<platform::gfx::Image> picture;
    int pictureWidth = 0;
    int pictureHeight = 0;
    std::unique_ptr<cXmlNode> session;
    std::vector<MapTile> tiles;

    // Loads the picture at `path` (a Windows bitmap, JPEG, PNG, TGA or GIF);
    // false, with the picture size 0 and the old picture kept, when it cannot
    // be read or is too large.
    bool LoadPicture(const std::string& path);
    // A new picture: zoom 1, scroll at the top left, no calibration.
    void OpenMap(const std::string& path);
    MapSessionBounds GetSessionBounds() const;
    // A tile session newly loaded: its tiles listed, the calibration of the
    // tiles' rectangle in force.
    void StartTileSession(std::unique_ptr<cXmlNode> node);

    // ---- calibration

    float datumPixelX1 = 0.0f, datumPixelX2 = 0.0f, datumPixelY1 = 0.0f, datumPixelY2 = 0.0f;
    float datumX1 = 0.0f, datumX2 = 0.0f, datumY1 = 0.0f, datumY2 = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f, scaleX = 0.0f, scaleY = 0.0f;
    DigitiserGeoReference geo;
    bool calibrated = false;

    // The picture pixel under an area pixel.
    void WindowToPicture(float& x, float& y) const;
    // The datum sequence starts over; from the menu it also forgets the
    // latitude/longitude points.
    void StartDatum(bool fromMenu);
    // The first datum point's pixel and metres; the second is asked next.
    void SetFirstDatum(float pixelX, float pixelY, float x, float y);
    // Why the second datum point cannot be at this picture pixel; none when
    // it can.
    std::optional<std::string> RefuseSecondDatumPixel(float pixelX, float pixelY) const;
    // The second datum point: the calibration follows from both, then the
    // reference points of the picture's calibration file when it has one.
    // False, with the tool and calibration as they were and the prompt saying
    // why, when the two points do not span the map both ways.
    bool SetSecondDatum(float pixelX, float pixelY, float x, float y);
    // The calibration file beside the picture: mapPath up to its last "."
    // then ".gmi".
    std::string CalibrationFilePath() const;
    // The picture's reference points from its calibration file; nothing when
    // there is none.
    void ReadPictureReferencePoints();
    void StartGeoPoints();
    // A latitude/longitude point clicked at layout (x, y).
    void SetGeoPoint(float x, float y, double latitude, double longitude);
    bool HasBothGeoPoints() const { return geo.geoX1 >= 0.0 && geo.geoX2 > 0.0; }

    // ---- tools and the current line

    DigitiserTool tool = DigitiserTool::None;
    bool showTrack = false;
    bool showTerrainPoints = false;
    bool showViewCentre = false;
    bool fixedElevation = false;
    bool followView = false;
    float elevation = 0.0f;
    float secondElevation = 0.0f;
    std::vector<DigitisedPoint> points;
    std::string prompt;
    std::string toolText;
    std::string cursorText;

    // The contour, track, double-track, text, tree-area and elevation-area
    // tools: off when on; on (and calibrated) otherwise. False when nothing
    // changed.
    bool ToggleTool(DigitiserTool wanted);
    // The tools whose line is drawn and committed.
    bool IsLineTool() const;
    // The coastline tool on, with its two elevations.
    void StartCoastline(float left, float right);
    // A point at layout (x, y) at the current elevation.
    void AddLinePoint(float x, float y);
    // The tool text the tool shows now.
    void UpdateToolText();

    // ---- drawing

    // The grey ground, the picture or tiles, and the current line.
    void DrawMap(platform::Canvas& canvas);
    void DrawMapTiles(platform::Canvas& canvas);

private:
    Bars UpdatePictureScrollBars(int width, int height);
    Bars UpdateTileScrollBars(int width, int height);
    // The tile canvas's size in pixels at the present zoom.
    int CanvasWidth() const;
    int CanvasHeight() const;
    double SessionHeightMetres() const;
};
