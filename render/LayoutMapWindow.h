#pragma once

// The layout map window as the view knows it: the view asks it to draw
// again while it shows.
class LayoutMapWindow
{
public:
    virtual ~LayoutMapWindow() = default;
    virtual bool IsMapShown() const = 0;
    virtual void InvalidateMap() = 0;
};
