#pragma once

#include "editor/preview/DX.h"
#include "editor/preview/PreviewScene.h"

#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <memory>
#include <string>

class CModelsmithyView;
class dPreCon;
class dSigCon;
class wxScrollBar;
class wxScrollEvent;
class wxToolBar;

namespace platform
{
class GlCanvasSurface;
}

// "D3D Preview": the model under a text view's caret in 3D, in a window of
// its own with its tool bar, three bars that turn, raise and move the eye,
// and the canvas the helper draws on. It stays above the main frame, so a
// click in the text does not hide it. The view owns it; closing it asks the
// view to let it go.
class D3DPreview : public wxFrame
{
public:
    static constexpr int RotationBarId = 100;
    static constexpr int ElevationBarId = 200;
    static constexpr int DistanceBarId = 300;
    static constexpr int CanvasId = 1001;
    static constexpr int AnimationTimerId = 101;
    static constexpr int AnimationTickMs = 25;

    D3DPreview(CModelsmithyView* owner, wxWindow* parent, const std::string& modelName, int kind);
    ~D3DPreview() override;

    // The view that owns the window is going: the window closes without it.
    void DetachOwner() { owner_ = nullptr; }
    void SetOwner(CModelsmithyView* owner) { owner_ = owner; }

    cPreviewScene& Scene() { return scene_; }
    // Null while the window is minimised or before the canvas first shows.
    cDX* GetDX() const { return dx_.get(); }
    wxWindow* Canvas() const;
    wxScrollBar* Bar(int id) const;
    bool IsAnimating() const { return timer_.IsRunning(); }
    dPreCon* GetPreviewSettings() const { return preCon_.get(); }
    dSigCon* GetSignalState() const { return sigCon_.get(); }

    void ApplySceneSettings();
    void LayoutChildren();
    // One frame; `painting` when the canvas asked for it.
    void UpdateFrame(bool painting);
    // Draws the canvas again; `erase` when the picture changes throughout.
    void Redraw(bool erase = false);
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

    // "Show test controls": opens the window the model's kind uses, or
    // closes whichever is open.
    void ShowTestControls();
    // The capture of R and F3.
    void StartCapture();

private:
    void CreateDX();
    void BindCommands();
    void OnScroll(wxScrollEvent& event);
    void OnIconize(bool iconized);
    void SyncBars();
    // The test windows' values into the scene, for the next frame.
    void ReadTestControls();

    CModelsmithyView* owner_;
    cPreviewScene scene_;
    // Before the helper, whose device draws on it.
    std::unique_ptr<platform::GlCanvasSurface> surface_;
    std::unique_ptr<cDX> dx_;
    wxToolBar* toolBar_ = nullptr;
    wxScrollBar* bars_[3] = {};
    wxTimer timer_;
    wxWeakRef<dPreCon> preCon_;
    wxWeakRef<dSigCon> sigCon_;
    // A frame that opens a box (a model file missing) lets the paints that
    // queue meanwhile pass: no frame starts inside another.
    bool drawing_ = false;
    // The device goes while the window is minimised.
    bool minimised_ = false;
};
