/*
 * Keeps one swap chain for a dialog's window and brackets each frame drawn into it. Create or
 * Recreate must have obtained a chain before BeginRender hands out the renderer. The renderer and
 * window are only borrowed, while the chain is given back on every remake and on destruction.
 */
#include "render/DialogSwapChain.h"

#include "render/Device.h"

xDialogSwapChain::~xDialogSwapChain()
{
    Release();
}

void xDialogSwapChain::Create(xDirectX* renderer, platform::gfx::Surface* window)
{
    Release();
    renderer_ = renderer;
    window_ = window;
    if (renderer_ != nullptr && window_ != nullptr)
        chain_ = renderer_->CreateSwapChain(window_);
}

void xDialogSwapChain::Recreate()
{
    Release();
    if (renderer_ != nullptr && window_ != nullptr)
        chain_ = renderer_->CreateSwapChain(window_);
}

xDirectX* xDialogSwapChain::BeginRender()
{
    if (!IsValid())
        return nullptr;
    return renderer_->BeginSwapChainFrame(chain_) == platform::gfx::result::Ok ? renderer_ : nullptr;
}

void xDialogSwapChain::EndRender()
{
    if (IsValid())
        renderer_->EndSwapChainFrame(chain_);
}

void xDialogSwapChain::Release()
{
    if (renderer_ != nullptr && chain_ != nullptr)
        renderer_->ReleaseSwapChain(chain_);
    // Cleared so that a second Release does nothing and IsValid fails if the next creation yields
    // no chain.
    chain_ = nullptr;
}
