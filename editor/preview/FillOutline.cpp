/*
 * Draws outlines round filled quads on top of an already drawn picture. DrawFillOutlines projects
 * the corners to window pixels, clips each edge to the window, then strokes the surviving edges
 * into one image just large enough for them and hands that image to the device. Edges are
 * collected before the drawing starts, because the image's size and place depend on the extent of
 * them all.
 */
#include "editor/preview/FillOutline.h"

#include "editor/preview/DX.h"

#include <algorithm>
#include <cmath>

namespace gfx = platform::gfx;

namespace
{

constexpr std::uint32_t OutlineColour = 0xFFFF00FFu;
constexpr int PenWidth = 2;

struct Segment
{
    gfx::Vector3 from;
    gfx::Vector3 to;
};

// The part of the segment within [0, width] x [0, height] (Liang-Barsky);
// false when none is.
bool ClipSegment(Segment& segment, float width, float height)
{
    const float dx = segment.to.x - segment.from.x;
    const float dy = segment.to.y - segment.from.y;
    float t0 = 0.0f;
    float t1 = 1.0f;
    // One entry per window edge: left, right, top, bottom. A negative p means the line enters at
    // that edge and raises t0; a positive p means it leaves and lowers t1. From x = -10 to 30,
    // p[0] is -40 and q[0] is -10, so t0 becomes 0.25 and the start moves to x = 0.
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {segment.from.x, width - segment.from.x, segment.from.y, height - segment.from.y};
    for (int edge = 0; edge < 4; ++edge)
    {
        // The line runs parallel to this edge, so dividing would fail; it lies wholly inside or
        // wholly outside.
        if (p[edge] == 0.0f)
        {
            if (q[edge] < 0.0f)
                return false;
            continue;
        }
        const float t = q[edge] / p[edge];
        if (p[edge] < 0.0f)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    // The start is copied because both new ends are measured from the old one.
    const gfx::Vector3 from = segment.from;
    segment.from = {from.x + dx * t0, from.y + dy * t0, from.z};
    segment.to = {from.x + dx * t1, from.y + dy * t1, from.z};
    return true;
}

// Pen-wide dots along the segment, in a picture whose top left lies at
// (left, top).
void Stroke(gfx::Image& image, int left, int top, const Segment& segment)
{
    const float dx = segment.to.x - segment.from.x;
    const float dy = segment.to.y - segment.from.y;
    // One step per pixel of the longer axis leaves no gaps, and at least one step keeps the
    // division below valid for a segment of no length.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
    for (int step = 0; step <= steps; ++step)
    {
        const float t = static_cast<float>(step) / static_cast<float>(steps);
        const int x = static_cast<int>(std::lround(segment.from.x + dx * t)) - left;
        const int y = static_cast<int>(std::lround(segment.from.y + dy * t)) - top;
        for (int oy = -PenWidth / 2; oy < PenWidth - PenWidth / 2; ++oy)
            for (int ox = -PenWidth / 2; ox < PenWidth - PenWidth / 2; ++ox)
                if (x + ox >= 0 && x + ox < image.width && y + oy >= 0 && y + oy < image.height)
                    image.At(x + ox, y + oy) = OutlineColour;
    }
}

} // namespace

std::optional<gfx::Vector3> ProjectToWindow(dxD3DApp& dx, float x, float y, float z)
{
    const gfx::Viewport viewport = dx.Device().GetViewport();
    if (viewport.width == 0 || viewport.height == 0)
        return std::nullopt;
    const gfx::Vector3 point = dx.Transform(x, y, z);
    // Written as a negated range so that a depth that is not a number is refused too.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !(point.z >= 0.0f && point.z <= 1.0f))
        return std::nullopt;
    return point;
}

void DrawFillOutlines(dxD3DApp& dx, const std::vector<std::array<OverlayCorner, 4>>& fills)
{
    const gfx::Viewport viewport = dx.Device().GetViewport();
    std::vector<Segment> segments;
    for (const std::array<OverlayCorner, 4>& fill : fills)
    {
        std::optional<gfx::Vector3> last;
        // Starting at the last corner makes the closing edge come out of the same loop as the
        // others.
        for (const std::size_t corner : {3u, 0u, 1u, 2u, 3u})
        {
            const OverlayCorner& c = fill[corner];
            const std::optional<gfx::Vector3> point = ProjectToWindow(dx, c.w, c.h, c.l);
            if (!point)
                continue;
            Segment segment{last.value_or(*point), *point};
            if (last &&
                ClipSegment(segment, static_cast<float>(viewport.width), static_cast<float>(viewport.height)))
                segments.push_back(segment);
            // The unclipped corner is kept, so the next edge starts from its true place.
            last = point;
        }
    }
    if (segments.empty())
        return;

    // One picture over the lines' extent.
    float minX = segments.front().from.x, maxX = minX, minY = segments.front().from.y, maxY = minY;
    for (const Segment& s : segments)
        for (const gfx::Vector3& p : {s.from, s.to})
        {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    const int right = viewport.width;
    const int bottom = viewport.height;
    // The margin leaves room for the pen, and the clamp keeps the picture in the window: lines
    // from x = 10.4 to 20.2 give left 8 and width 15.
    const int left = std::clamp(static_cast<int>(std::floor(minX)) - PenWidth, 0, right);
    const int top = std::clamp(static_cast<int>(std::floor(minY)) - PenWidth, 0, bottom);
    const int width = std::clamp(static_cast<int>(std::ceil(maxX)) + PenWidth, 0, right) - left;
    const int height = std::clamp(static_cast<int>(std::ceil(maxY)) + PenWidth, 0, bottom) - top;
    if (width <= 0 || height <= 0)
        return;
    gfx::Image image(width, height, 0);
    for (const Segment& s : segments)
        Stroke(image, left, top, s);
    dx.Device().DrawScreenImage(image, left, top);
}
