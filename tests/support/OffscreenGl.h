#pragma once

#include "platform/gfx/gl/EglSurface.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

// Off-screen GL surfaces of the render tests. llvmpipe reads its thread count
// when the driver loads, so it is capped before the first surface: otherwise
// every test process starts a thread per core.
inline std::unique_ptr<platform::gfx::EglSurface> CreateOffscreenSurface(int width, int height)
{
    setenv("LP_NUM_THREADS", "2", 0);
    return platform::gfx::EglSurface::Create(width, height);
}

// The pixel at window position (x, y), counted from the top as the renderer
// counts, as 0xAARRGGBB; the surface must be current.
inline std::uint32_t ReadPixel(const platform::gfx::Surface& surface, int x, int y)
{
    std::uint32_t pixel = 0;
    glReadPixels(x, surface.Height() - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
    return pixel;
}

// Whether every channel of two colours is within `tolerance` of the other.
inline bool ColourWithin(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = (actual >> shift) & 0xFF;
        const int e = (expected >> shift) & 0xFF;
        if (a - e > tolerance || e - a > tolerance)
            return false;
    }
    return true;
}

// Within what llvmpipe's rounding leaves, for EXPECT_PRED2.
inline bool ColourNear(std::uint32_t actual, std::uint32_t expected)
{
    return ColourWithin(actual, expected, 8);
}
