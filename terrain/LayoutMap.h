#pragma once

#include "app/OccupiedExtent.h"
#include "platform/draw2d/ViewMapping.h"

// What the layout map window shows: the layout's occupied extent with a
// 500 m margin, the centre and zoom, the drawing area's size, and the scroll
// bars that follow from them. The window only moves its controls to match.
class LayoutMap
{
public:
    static constexpr int StartWidth = 480;
    static constexpr int StartHeight = 280;

    explicit LayoutMap(const OccupiedExtent& extent);

    // Layout point to area pixel, north up, the centre in the middle.
    void LayoutToWindow(float& x, float& y) const;
    platform::ViewMapping GetMapping() const;
    int GetViewWidth() const { return areaWidth_; }
    int GetViewHeight() const { return areaHeight_; }

    // One scroll bar: enabled with positions 0 to range, or disabled.
    struct Bar
    {
        bool enabled = false;
        int range = 0;
        int position = 0;
    };
    struct Bars
    {
        Bar horizontal;
        Bar vertical;
    };

    // The zoom commands: twice or half the zoom, then new ranges.
    Bars ZoomIn();
    Bars ZoomOut();
    // The ranges from the extent at the present zoom, then UpdateScrollBars.
    Bars SetScrollRanges();
    // Keeps the centre where the area shows no more than the extent (or,
    // zoomed out beyond it, at its south-west part) and answers the thumb
    // positions; the ranges stay as SetScrollRanges left them.
    Bars UpdateScrollBars();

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
    // Back is left or up (north), forward right or down; `position` is the
    // thumb's for Thumb. Answers the bars after UpdateScrollBars.
    Bars ScrollHorizontal(Scroll request, int position);
    Bars ScrollVertical(Scroll request, int position);

    // The drawing area's new size; the scale fits the whole extent into it.
    void Resize(int areaWidth, int areaHeight);
    // The centre the view asks for when the map follows it.
    void SetCentre(float x, float y);

    float GetCentreX() const { return centreX_; }
    float GetCentreY() const { return centreY_; }
    float GetMinX() const { return minX_; }
    float GetMaxX() const { return maxX_; }
    float GetMinY() const { return minY_; }
    float GetMaxY() const { return maxY_; }
    double GetScale() const { return scale_; }
    float GetZoom() const { return zoom_; }

    bool showTrack = true;
    bool showViewCentre = false;
    bool followView = false;

private:
    double PixelsPerMetre() const;
    int ExtentPixels(float extent) const;

    double scale_;
    float zoom_ = 1.0f;
    int areaWidth_ = StartWidth;
    int areaHeight_ = StartHeight;
    float centreX_;
    float centreY_;
    float minX_;
    float maxX_;
    float minY_;
    float maxY_;
    Bar horizontal_;
    Bar vertical_;
    int visibleWidth_ = 0;
    int visibleHeight_ = 0;
};
