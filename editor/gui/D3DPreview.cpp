/*
 * Runs a 3D preview in which input changes the scene and a later paint draws it. Scroll bars,
 * timer ticks and view commands alter `scene_` and call Redraw; the canvas's paint event then
 * calls UpdateFrame, which makes the drawing helper if there is none, reads the test windows and
 * lets the scene draw. The helper `dx_` comes and goes with minimising, so it is tested before
 * use. Settings live in `scene_` and are applied again whenever the helper is made or resized.
 */
#include "editor/gui/D3DPreview.h"

#include "editor/gui/ModelsmithyView.h"
#include "editor/gui/PreviewSettingsDialog.h"
#include "editor/gui/PreviewToolBar.h"
#include "editor/gui/SignalStateDialog.h"
#include "platform/gfx/gl/GlDevice.h"
#include "platform/gui/GlCanvasSurface.h"
#include "platform/gui/ScreenFit.h"

#include <wx/dcclient.h>
#include <wx/glcanvas.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace
{

constexpr int PageSize = 10;

// The wx event types are objects and not compile-time constants, so a chain of tests stands in for
// a switch. Dragging and releasing the thumb both count as Thumb; wxEVT_SCROLL_CHANGED, which is
// bound too, ends as Other.
PreviewScrollBar::Code ScrollCode(wxEventType type)
{
    using Code = PreviewScrollBar::Code;
    if (type == wxEVT_SCROLL_LINEUP)
        return Code::LineUp;
    if (type == wxEVT_SCROLL_LINEDOWN)
        return Code::LineDown;
    if (type == wxEVT_SCROLL_PAGEUP)
        return Code::PageUp;
    if (type == wxEVT_SCROLL_PAGEDOWN)
        return Code::PageDown;
    if (type == wxEVT_SCROLL_TOP)
        return Code::Top;
    if (type == wxEVT_SCROLL_BOTTOM)
        return Code::Bottom;
    if (type == wxEVT_SCROLL_THUMBTRACK || type == wxEVT_SCROLL_THUMBRELEASE)
        return Code::Thumb;
    return Code::Other;
}

} // namespace

D3DPreview::D3DPreview(CModelsmithyView* owner, wxWindow* parent, const std::string& modelName, int kind)
    : wxFrame(parent, wxID_ANY, "D3D Preview", wxDefaultPosition, wxSize(640, 480),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      owner_(owner),
      scene_(modelName, kind), timer_(this, AnimationTimerId)
{
    toolBar_ = CreatePreviewToolBar(*this);
    bars_[0] = new wxScrollBar(this, RotationBarId, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    bars_[1] = new wxScrollBar(this, ElevationBarId, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    bars_[2] = new wxScrollBar(this, DistanceBarId, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    SyncBars();
    // The position and size are placeholders; LayoutChildren sets the real ones at the end of the
    // constructor.
    surface_ = std::make_unique<platform::GlCanvasSurface>(this, CanvasId, wxPoint(20, 20), wxSize(100, 100),
                                                           wxBORDER_SIMPLE);
    Canvas()->Bind(wxEVT_PAINT,
                   [this](wxPaintEvent&)
                   {
                       // The paint DC is not drawn on, but a wx paint handler must create one: on
                       // Windows the area otherwise stays invalid and paint events keep coming.
                       wxPaintDC dc(Canvas());
                       UpdateFrame(true);
                   });
    // The picture covers the canvas: nothing to erase first.
    Canvas()->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    BindCommands();
    LayoutChildren();
}

D3DPreview::~D3DPreview()
{
    // The timer stops first so that no tick asks for a frame during the teardown. The helper is
    // then released while the canvas it draws on still exists.
    timer_.Stop();
    if (dx_ && dx_->GetApp() != nullptr)
        dx_->GetApp()->ready = 0;
    dx_.reset();
}

wxWindow* D3DPreview::Canvas() const
{
    return surface_->Canvas();
}

wxScrollBar* D3DPreview::Bar(int id) const
{
    switch (id)
    {
    case RotationBarId:
        return bars_[0];
    case ElevationBarId:
        return bars_[1];
    case DistanceBarId:
        return bars_[2];
    default:
        return nullptr;
    }
}

void D3DPreview::BindCommands()
{
    // `action` is copied into the handler, so the lambdas passed in may be temporaries; they
    // capture `this`, which outlives its own handlers.
    const auto command = [this](int id, auto action)
    {
        Bind(
            wxEVT_MENU, [action](wxCommandEvent&) { action(); }, id);
    };
    const auto checked = [this](int id, auto state)
    {
        Bind(
            wxEVT_UPDATE_UI, [state](wxUpdateUIEvent& event) { event.Check(state()); }, id);
    };
    command(ID_PREVIEW_CAB1,
            [this]
            {
                // The bars are read back from the scene afterwards, so a change of view that moves
                // them shows in their thumbs.
                scene_.ToggleCab(1);
                SyncBars();
                Redraw();
            });
    command(ID_PREVIEW_CAB2,
            [this]
            {
                scene_.ToggleCab(2);
                SyncBars();
                Redraw();
            });
    command(ID_PREVIEW_DIRECTIONAL_LIGHTING,
            [this]
            {
                scene_.directionalLighting = !scene_.directionalLighting;
                ApplySceneSettings();
                Redraw();
            });
    command(ID_PREVIEW_REFRESH, [this] { Redraw(true); });
    command(ID_PREVIEW_STOP_ANIMATION, [this] { timer_.Stop(); });
    command(ID_PREVIEW_STEP_ANIMATION,
            [this]
            {
                // Does by hand what one timer tick does, so stepping works with the animation
                // stopped.
                ++scene_.animationCounter;
                Redraw();
            });
    command(ID_PREVIEW_RUN_ANIMATION, [this] { timer_.Start(AnimationTickMs); });
    const std::pair<int, int> levels[] = {
        {ID_PREVIEW_DIM_LIGHTING, 0}, {ID_PREVIEW_MEDIUM_LIGHTING, 1}, {ID_PREVIEW_BRIGHT_LIGHTING, 2}};
    for (const auto& [id, level] : levels)
    {
        command(id,
                [this, level]
                {
                    scene_.lightingLevel = level;
                    ApplySceneSettings();
                    Redraw();
                });
        // The mark is computed from the scene at each UI update, so exactly the current level is
        // checked without clearing the others.
        checked(id, [this, level] { return scene_.lightingLevel == level; });
    }
    command(ID_PREVIEW_WIREFRAME,
            [this]
            {
                scene_.wireframe = !scene_.wireframe;
                if (dx_ && dx_->GetApp() != nullptr)
                    dx_->GetApp()->SetWireFrame(scene_.wireframe);
                Redraw();
            });
    command(ID_PREVIEW_TRACK_UNDER_MODEL,
            [this]
            {
                scene_.trackUnderModel = !scene_.trackUnderModel;
                Redraw();
            });
    command(ID_PREVIEW_TEST_CONTROLS, [this] { ShowTestControls(); });
    command(ID_PREVIEW_SELECTION_OVERLAY,
            [this]
            {
                scene_.selectionOverlay = !scene_.selectionOverlay;
                Redraw();
            });

    checked(ID_PREVIEW_CAB1, [this] { return scene_.cab1; });
    checked(ID_PREVIEW_CAB2, [this] { return scene_.cab2; });
    checked(ID_PREVIEW_DIRECTIONAL_LIGHTING, [this] { return scene_.directionalLighting; });
    checked(ID_PREVIEW_TRACK_UNDER_MODEL, [this] { return scene_.trackUnderModel; });
    checked(ID_PREVIEW_TEST_CONTROLS, [this] { return preCon_.get() != nullptr; });
    checked(ID_PREVIEW_SELECTION_OVERLAY, [this] { return scene_.selectionOverlay; });
    for (const int id : {ID_PREVIEW_UNUSED_1, ID_PREVIEW_UNUSED_2})
        Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, id);

    for (wxScrollBar* bar : bars_)
        for (const wxEventTypeTag<wxScrollEvent>& type :
             {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
              wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE,
              wxEVT_SCROLL_CHANGED})
            bar->Bind(type, &D3DPreview::OnScroll, this);

    Bind(
        wxEVT_TIMER,
        [this](wxTimerEvent&)
        {
            // Frames are only requested here. If drawing takes longer than a tick, the counter
            // still advances and the waiting repaints merge into one.
            ++scene_.animationCounter;
            Redraw();
        },
        AnimationTimerId);
    Bind(wxEVT_CHAR_HOOK,
         [this](wxKeyEvent& event)
         {
             // The char hook sees the key before the focused child does, so capture works even
             // when a scroll bar has the focus. With a modifier held, as in Ctrl+R, the key is
             // passed on.
             if ((event.GetKeyCode() == 'R' || event.GetKeyCode() == WXK_F3) && !event.HasAnyModifiers())
                 StartCapture();
             else
                 event.Skip();
         });
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             // Skipping lets wxFrame do its own size handling as well. The children are laid out
             // before the helper is resized, so it meets the canvas at its new size.
             event.Skip();
             LayoutChildren();
             if (dx_)
             {
                 dx_->ReSize();
                 ApplySceneSettings();
             }
         });
    Bind(wxEVT_MOVE,
         [this](wxMoveEvent& event)
         {
             event.Skip();
             if (!dx_)
                 return;
             dx_->ReSize();
             ApplySceneSettings();
             LayoutChildren();
         });
    Bind(wxEVT_ICONIZE,
         [this](wxIconizeEvent& event)
         {
             event.Skip();
             OnIconize(event.IsIconized());
         });
    Bind(wxEVT_SHOW,
         [this](wxShowEvent& event)
         {
             event.Skip();
             Redraw();
         });
    Bind(wxEVT_CLOSE_WINDOW,
         [this](wxCloseEvent&)
         {
             // With an owner, the view lets the window go, since it holds it; after DetachOwner
             // the window destroys itself.
             timer_.Stop();
             if (owner_ != nullptr)
                 owner_->ClosePreview();
             else
                 Destroy();
         });
}

void D3DPreview::SyncBars()
{
    // A wx bar counts from 0, the scene's from `min`. A range of -10 to 30 at 5 gives position 15
    // and range 41; with a thumb of 1 the last position is 40, which stands for 30.
    const PreviewScrollBar* states[3] = {&scene_.rotation, &scene_.elevation, &scene_.distance};
    for (int n = 0; n < 3; ++n)
        bars_[n]->SetScrollbar(states[n]->pos - states[n]->min, 1, states[n]->max - states[n]->min + 1,
                               PageSize);
}

void D3DPreview::OnScroll(wxScrollEvent& event)
{
    PreviewScrollBar* bar = event.GetId() == RotationBarId    ? &scene_.rotation
                            : event.GetId() == ElevationBarId ? &scene_.elevation
                                                              : &scene_.distance;
    // Adding `min` undoes the shift made in SyncBars: position 15 with a `min` of -10 is 5 again.
    // The scene decides the resulting value, and SyncBars then moves the thumb to it.
    bar->Scroll(ScrollCode(event.GetEventType()), event.GetPosition() + bar->min);
    SyncBars();
    Redraw();
}

void D3DPreview::LayoutChildren()
{
    const wxSize client = GetClientSize();
    const int r = client.GetWidth();
    const int b = client.GetHeight();
    // The metric can be missing on some platforms, where wx returns -1; the bar's own best height
    // is used then.
    int s = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
    if (s <= 0)
        s = bars_[0]->GetBestSize().GetHeight();
    // The frame's client area starts below its tool bar.
    const int t = 0;
    // In a very small window the differences go below zero, and wx would read -1 as "default
    // size", so they stop at 0.
    const auto size = [](int value) { return std::max(value, 0); };
    // With a client area of 640 by 480 and bars 17 thick, the bottom bar is at (17, 463) and 606
    // wide, the side bars are 446 high, and the canvas is 606 by 463 at (17, 0).
    bars_[0]->SetSize(s, b - s, size(r - 2 * s), s);
    bars_[1]->SetSize(0, t, s, size(b - 2 * s));
    bars_[2]->SetSize(r - s, t, s, size(b - 2 * s));
    Canvas()->SetSize(s, t, size(r - 2 * s), size(b - s - t));
}

void D3DPreview::CreateDX()
{
    // Leaves `dx_` null until the canvas is on screen; UpdateFrame tries again at the next paint.
    if (minimised_ || !Canvas()->IsShownOnScreen())
        return;
    dx_ = std::make_unique<cDX>(0, 0);
    platform::gfx::GlDeviceFactory factory;
    dx_->Create(factory, *surface_);
    // A helper without an app is kept, so UpdateFrame does not repeat the attempt at every paint.
    // Minimising and restoring the window makes a new one.
    if (dx_->GetApp() == nullptr)
        return;
    dx_->GetApp()->ready = 1;
    ApplySceneSettings();
    dx_->ReSize();
}

void D3DPreview::OnIconize(bool iconized)
{
    minimised_ = iconized;
    if (iconized)
    {
        if (dx_ && dx_->GetApp() != nullptr)
            dx_->GetApp()->ready = 0;
        dx_.reset();
        return;
    }
    if (!dx_)
        CreateDX();
    // Draws at once instead of waiting for a paint. If no helper could be made yet, this does
    // nothing harmful and the next paint tries again.
    UpdateFrame(false);
}

void D3DPreview::ApplySceneSettings()
{
    if (dx_ && dx_->GetApp() != nullptr)
        scene_.ApplySceneSettings(*dx_->GetApp());
}

void D3DPreview::ReadTestControls()
{
    // Cleared first, so that the values of a test window closed since the last frame no longer
    // count.
    scene_.sliders.reset();
    scene_.aspects.reset();
    if (preCon_)
    {
        preCon_->TransferDataFromWindow();
        scene_.sliders = preCon_->values;
    }
    if (sigCon_)
    {
        sigCon_->TransferDataFromWindow();
        scene_.aspects = sigCon_->aspects;
    }
}

void D3DPreview::UpdateFrame(bool painting)
{
    // A message box opened during a frame runs its own event loop, which can deliver paints here;
    // they return at once.
    if (drawing_)
        return;
    if (!dx_)
        CreateDX();
    if (!dx_ || dx_->GetApp() == nullptr)
        return;
    ReadTestControls();
    drawing_ = true;
    // The scene gets two callbacks: one reads a rectangle of the canvas's pixels, the other lets
    // the owning view draw its selection, which is skipped once the owner is detached.
    scene_.UpdateFrame(
        *dx_->GetApp(), painting,
        [this](const CaptureRect& rect) { return ReadSurfacePixels(*surface_, rect); },
        [this](dxD3DApp& dx, float modelLength)
        {
            if (owner_ != nullptr)
                owner_->DrawSelectionOverlay(dx, modelLength);
        });
    drawing_ = false;
    // Redraw only queues a paint, so a scene that asks for frame after frame does not recurse, and
    // other events are handled in between.
    if (scene_.TakeRedrawRequest())
        Redraw(true);
}

void D3DPreview::Redraw(bool erase)
{
    Canvas()->Refresh(erase);
}

void D3DPreview::Refresh(bool eraseBackground, const wxRect* rect)
{
    wxFrame::Refresh(eraseBackground, rect);
    // The base class can call this before the constructor has made the canvas, hence the test.
    if (surface_)
        Redraw(eraseBackground);
}

void D3DPreview::ShowTestControls()
{
    if (preCon_)
    {
        // Destroy deletes a top-level window later, not at once. The weak references are therefore
        // cleared by hand, so that the next frame and the menu's check mark already see it closed.
        preCon_->Destroy();
        if (sigCon_)
            sigCon_->Destroy();
        preCon_ = nullptr;
        sigCon_ = nullptr;
    }
    else if (sigCon_)
    {
        sigCon_->Destroy();
        preCon_ = nullptr;
        sigCon_ = nullptr;
    }
    else if (scene_.GetKind() == cPreviewScene::Signal)
    {
        sigCon_ = new dSigCon(this);
        sigCon_->TransferDataToWindow();
        platform::FitToDisplay(*sigCon_);
        sigCon_->Show();
    }
    else
    {
        preCon_ = new dPreCon(this);
        // The starting values are set before TransferDataToWindow, which puts them into the
        // controls.
        preCon_->values.bogie = 50;
        preCon_->values.pan = 50;
        preCon_->TransferDataToWindow();
        platform::FitToDisplay(*preCon_);
        preCon_->Show();
    }
    Redraw();
}

void D3DPreview::StartCapture()
{
    // The capture takes place while a frame is drawn, so a repaint must follow.
    scene_.StartCapture();
    Redraw(true);
}
