#pragma once

#include "platform/gfx/Surface.h"

#include <memory>

namespace platform::gfx
{

// An off-screen surface on Mesa's surfaceless EGL platform, for drawing
// without a display (tests, benchmarks). Every such surface of the process
// shares one GL 2.1 compatibility context, as the program's windows share
// theirs. The EGL display is opened once and stays open for the life of the
// process: terminating it while a driver thread still runs is unsafe.
class EglSurface : public Surface
{
public:
    // Null when no surfaceless EGL display or no GL context can be had.
    static std::unique_ptr<EglSurface> Create(int width, int height);
    ~EglSurface() override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void MakeCurrent() override;
    void Present() override;

private:
    EglSurface(void* surface, int width, int height) : surface_(surface), width_(width), height_(height) {}

    void* surface_;
    int width_;
    int height_;
};

} // namespace platform::gfx
