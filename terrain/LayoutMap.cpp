/*
 * Turns an extent given in grid cells into a map view in metres and keeps its centre, scale and
 * scroll bars in step. Scroll and zoom requests change the centre or the zoom and end in
 * UpdateScrollBars, which clamps the centre and derives the thumb positions from it, so the centre
 * is the master value. Resize and SetCentre leave the bars as they were: SetScrollRanges has to
 * follow the first and UpdateScrollBars the second before the bars fit again.
 */
#include "terrain/LayoutMap.h"

#include <algorithm>
#include <climits>

namespace
{

constexpr float Margin = 500.0f;
constexpr float CellSize = 10.0f;

} // namespace

// The edges are cell centres pushed out by the margin: columns 0 to 92 give -495 to 1425, which is
// 1920 m. A single column still gives 1000 m, so the division for the scale has a divisor above
// zero. The first scale looks at the width alone, 480 / 1920 = 0.25; Resize also weighs the
// height.
LayoutMap::LayoutMap(const OccupiedExtent& extent)
    : minX_((extent.minX + 0.5f) * CellSize - Margin), maxX_((extent.maxX + 0.5f) * CellSize + Margin),
      minY_((extent.minY + 0.5f) * CellSize - Margin), maxY_((extent.maxY + 0.5f) * CellSize + Margin)
{
    centreX_ = (minX_ + maxX_) / 2.0f;
    centreY_ = (minY_ + maxY_) / 2.0f;
    scale_ = StartWidth / static_cast<double>(maxX_ - minX_);
}

double LayoutMap::PixelsPerMetre() const
{
    return zoom_ * scale_;
}

void LayoutMap::LayoutToWindow(float& x, float& y) const
{
    x = static_cast<float>((x - centreX_) * PixelsPerMetre() + areaWidth_ / 2);
    y = static_cast<float>(areaHeight_ / 2 - (y - centreY_) * PixelsPerMetre());
}

platform::ViewMapping LayoutMap::GetMapping() const
{
    const double perMetre = PixelsPerMetre();
    // The layout point at the area's top left corner: y is added, not subtracted, because it grows
    // to the north while pixel rows grow downwards.
    return platform::ViewMapping(centreX_ - (areaWidth_ / 2) / perMetre, centreY_ + (areaHeight_ / 2) / perMetre,
                                 perMetre);
}

int LayoutMap::ExtentPixels(float extent) const
{
    // Zoomed in far enough, the extent would outgrow a scroll range.
    return static_cast<int>(std::min(extent * PixelsPerMetre(), static_cast<double>(INT_MAX / 2)));
}

LayoutMap::Bars LayoutMap::ZoomIn()
{
    zoom_ *= 2.0f;
    return SetScrollRanges();
}

LayoutMap::Bars LayoutMap::ZoomOut()
{
    zoom_ /= 2.0f;
    return SetScrollRanges();
}

LayoutMap::Bars LayoutMap::SetScrollRanges()
{
    // A range is the number of pixels that do not fit. With 1920 m at 0.25 pixels per metre a 480
    // pixel area leaves 0 and the bar is off; after one ZoomIn it is 960 - 480 = 480.
    const int horizontal = ExtentPixels(maxX_ - minX_) - areaWidth_;
    const int vertical = ExtentPixels(maxY_ - minY_) - areaHeight_;
    horizontal_ = {horizontal > 0, std::max(horizontal, 0), 0};
    vertical_ = {vertical > 0, std::max(vertical, 0), 0};
    return UpdateScrollBars();
}

LayoutMap::Bars LayoutMap::UpdateScrollBars()
{
    const double perMetre = PixelsPerMetre();
    const double visibleWidth = areaWidth_ / perMetre;
    visibleWidth_ = static_cast<int>(std::min(visibleWidth, static_cast<double>(INT_MAX)));
    // The order of the two clamps matters. When the area shows more than the extent they
    // contradict each other and the second wins, which puts the west edge at the area's left.
    centreX_ = static_cast<float>(std::min<double>(centreX_, maxX_ - visibleWidth / 2.0));
    centreX_ = static_cast<float>(std::max<double>(centreX_, minX_ + visibleWidth / 2.0));
    // Pixels from the extent's west edge to the area's left edge. Centre 465 with 960 m visible at
    // 0.5 pixels per metre gives (465 + 495 - 480) * 0.5 = 240, the middle of a range of 480.
    if (horizontal_.enabled)
        horizontal_.position = static_cast<int>((centreX_ - minX_ - visibleWidth / 2.0) * perMetre);

    const double visibleHeight = areaHeight_ / perMetre;
    visibleHeight_ = static_cast<int>(std::min(visibleHeight, static_cast<double>(INT_MAX)));
    centreY_ = static_cast<float>(std::min<double>(centreY_, maxY_ - visibleHeight / 2.0));
    centreY_ = static_cast<float>(std::max<double>(centreY_, minY_ + visibleHeight / 2.0));
    if (vertical_.enabled)
        vertical_.position = static_cast<int>((maxY_ - centreY_ - visibleHeight / 2.0) * perMetre);
    return {horizontal_, vertical_};
}

LayoutMap::Bars LayoutMap::ScrollHorizontal(Scroll request, int position)
{
    switch (request)
    {
    case Scroll::LineBack:
        // Steps are in whole metres and use the visible width of the last UpdateScrollBars, which
        // is 0 until that has run once. With 960 m visible a line is 38 m.
        centreX_ -= static_cast<float>(visibleWidth_ / 25);
        break;
    case Scroll::LineForward:
        centreX_ += static_cast<float>(visibleWidth_ / 25);
        break;
    case Scroll::PageBack:
        centreX_ -= static_cast<float>(visibleWidth_);
        break;
    case Scroll::PageForward:
        centreX_ += static_cast<float>(visibleWidth_);
        break;
    case Scroll::Thumb:
        // The inverse of the position in UpdateScrollBars: thumb 240 gives 480 - 495 + 240 / 0.5 =
        // 465 again.
        centreX_ = static_cast<float>(visibleWidth_ / 2 + minX_ + position / PixelsPerMetre());
        break;
    // The ends of the bar are the extent's edges; the clamp below keeps the
    // area inside.
    case Scroll::Start:
        centreX_ = minX_;
        break;
    case Scroll::End:
        centreX_ = maxX_;
        break;
    }
    return UpdateScrollBars();
}

LayoutMap::Bars LayoutMap::ScrollVertical(Scroll request, int position)
{
    switch (request)
    {
    case Scroll::LineBack:
        // The signs are opposite to the horizontal ones, since going back on this bar means going
        // north, to a higher y.
        centreY_ += static_cast<float>(visibleHeight_ / 25);
        break;
    case Scroll::LineForward:
        centreY_ -= static_cast<float>(visibleHeight_ / 25);
        break;
    case Scroll::PageBack:
        centreY_ += static_cast<float>(visibleHeight_);
        break;
    case Scroll::PageForward:
        centreY_ -= static_cast<float>(visibleHeight_);
        break;
    case Scroll::Thumb:
        centreY_ = static_cast<float>(maxY_ - visibleHeight_ / 2 - position / PixelsPerMetre());
        break;
    // The bar runs from north at its top to south.
    case Scroll::Start:
        centreY_ = maxY_;
        break;
    case Scroll::End:
        centreY_ = minY_;
        break;
    }
    return UpdateScrollBars();
}

void LayoutMap::Resize(int areaWidth, int areaHeight)
{
    // At least one pixel each way keeps the scale above zero, which UpdateScrollBars divides by.
    areaWidth_ = std::max(areaWidth, 1);
    areaHeight_ = std::max(areaHeight, 1);
    // The tighter direction decides, so at zoom 1 the other one has room to spare. The zoom itself
    // is kept.
    scale_ = std::min(areaWidth_ / static_cast<double>(maxX_ - minX_), areaHeight_ / static_cast<double>(maxY_ - minY_));
}

void LayoutMap::SetCentre(float x, float y)
{
    centreX_ = x;
    centreY_ = y;
}
