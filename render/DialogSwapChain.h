#pragma once

namespace platform::gfx
{
class Surface;
}

class xDirectX;

// A dialog's 3D preview pane drawn through the view's device: the pane's
// window becomes an extra target of the one device, between the view's own
// frames. Made on the pane's first paint; a pane without a renderer (a
// dialog opened without a view) stays invalid and draws nothing.
class xDialogSwapChain
{
public:
    xDialogSwapChain() = default;
    ~xDialogSwapChain();
    xDialogSwapChain(const xDialogSwapChain&) = delete;
    xDialogSwapChain& operator=(const xDialogSwapChain&) = delete;

    // Remembers both and asks the renderer for a target of the window's
    // size; still invalid when the renderer has no device yet.
    void Create(xDirectX* renderer, platform::gfx::Surface* window);
    // After the pane moved or changed size: the target anew.
    void Recreate();
    bool IsValid() const { return renderer_ != nullptr && chain_ != nullptr; }
    // The pane becomes the target, cleared, with a scene begun; the renderer
    // to draw with, or none when the scene could not begin (nothing is to be
    // drawn, and EndRender need not be called).
    xDirectX* BeginRender();
    // Ends the scene, shows the pane and gives the view its target back.
    void EndRender();

private:
    void Release();

    xDirectX* renderer_ = nullptr;
    platform::gfx::Surface* window_ = nullptr;
    platform::gfx::Surface* chain_ = nullptr;
};
