#pragma once

#include "editor/preview/DX.h"
#include "editor/preview/MiniPreview.h"
#include "platform/gui/GlCanvasSurface.h"

#include <wx/gdicmn.h>

#include <string>

class wxWindow;

// The workspace's small turning view: a bordered 200 x 200 canvas with the
// helper that draws on it. The helper's device is made once the canvas is
// on screen, as GL draws only into a window the display shows.
class CStockPreview
{
public:
    static constexpr int Side = 200;

    explicit CStockPreview(wxWindow* parent);

    wxWindow* Window() const;
    cDX& GetDX() { return dx_; }
    cMiniPreview& GetPreview() { return preview_; }

    // The timer's tick: a window that moved has its drawing fitted anew,
    // then a frame of the model named `selected` in the category is drawn.
    void Tick(const std::string& selected, int category);
    // One frame, when the helper is ready.
    void Draw(const std::string& selected, int category);
    void ReSize() { dx_.ReSize(); }

private:
    platform::GlCanvasSurface surface_;
    cDX dx_{0, 0};
    cMiniPreview preview_;
    wxRect lastRect_;
    bool created_ = false;
    // What the last tick drew, for the frames a paint asks for.
    std::string lastSelected_;
    int lastCategory_ = 0;
    // A box opened while a frame is drawn (a model file missing) lets the
    // timer run: no frame starts inside another.
    bool drawing_ = false;
};
