#pragma once

#include "render/DialogSwapChain.h"

#include <functional>
#include <memory>

class CTrackView;
class wxWindow;

namespace platform
{
class GlCanvasSurface;
}

// A property page's 3D preview: a bordered pane drawn through the view's
// device by `draw` on every paint. The pane's target on the device is made
// on the first paint that can have one; without a view the pane stays
// empty.
class PreviewPane
{
public:
    PreviewPane(wxWindow* parent, int id, CTrackView* view, std::function<void(CTrackView&)> draw);
    ~PreviewPane();
    PreviewPane(const PreviewPane&) = delete;
    PreviewPane& operator=(const PreviewPane&) = delete;

    wxWindow* Window() const;
    void Repaint();

private:
    void Paint();

    CTrackView* view_;
    std::function<void(CTrackView&)> draw_;
    std::unique_ptr<platform::GlCanvasSurface> pane_;
    // Goes before the pane it draws into.
    xDialogSwapChain swapChain_;
};
