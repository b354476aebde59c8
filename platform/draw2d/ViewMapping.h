#pragma once

namespace platform
{

// From a plane whose y axis points up (north) to canvas pixels whose y axis
// points down: the plane point at the canvas's top left corner and the
// pixels per plane unit.
class ViewMapping
{
public:
    ViewMapping(double left, double top, double scale) : left_(left), top_(top), scale_(scale) {}

    void ToCanvas(double& x, double& y) const
    {
        x = (x - left_) * scale_;
        y = (top_ - y) * scale_;
    }

private:
    double left_;
    double top_;
    double scale_;
};

} // namespace platform
