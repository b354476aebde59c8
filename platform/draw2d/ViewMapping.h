#pragma once

namespace platform
{

// From a plane whose y axis points up (north) to canvas pixels whose y axis
// points down: the plane point at the canvas's top left corner and the
// pixels per plane unit, the same both ways or one across and one down.
class ViewMapping
{
public:
    ViewMapping(double left, double top, double scale) : ViewMapping(left, top, scale, scale) {}
    ViewMapping(double left, double top, double scaleX, double scaleY)
        : left_(left), top_(top), scaleX_(scaleX), scaleY_(scaleY)
    {
    }

    void ToCanvas(double& x, double& y) const
    {
        x = (x - left_) * scaleX_;
        y = (top_ - y) * scaleY_;
    }

private:
    double left_;
    double top_;
    double scaleX_;
    double scaleY_;
};

} // namespace platform
