#pragma once

namespace platform::gfx
{

// Something a device draws into: the view's window, a preview window, or an
// off-screen surface in tests. Every surface of a device shares its one GL
// context; making a surface current points that context at it.
class Surface
{
public:
    virtual ~Surface() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void MakeCurrent() = 0;
    virtual void Present() = 0;
};

} // namespace platform::gfx
