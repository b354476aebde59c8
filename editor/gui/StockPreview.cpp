/*
 * Draws the small model view on a GL canvas, driven by the timer's Tick and by the canvas's own
 * paint events. Tick records what to show, makes the device on the first tick that finds the
 * canvas on screen and refits the drawing after a move; a paint repeats what was last recorded.
 * Both end in Draw, which refuses to nest.
 */
#include "editor/gui/StockPreview.h"

#include "platform/gfx/gl/GlDevice.h"

#include <wx/dcclient.h>
#include <wx/glcanvas.h>

CStockPreview::CStockPreview(wxWindow* parent)
    : surface_(parent, 1001, wxDefaultPosition, wxSize(Side, Side), wxBORDER_SIMPLE)
{
    surface_.Canvas()->SetMinSize(wxSize(Side, Side));
    surface_.Canvas()->Bind(wxEVT_PAINT,
                            [this](wxPaintEvent&)
                            {
                                // wxWidgets requires a paint handler to create a wxPaintDC even
                                // when nothing is drawn through it, since this is what marks the
                                // region as painted.
                                wxPaintDC dc(surface_.Canvas());
                                if (dx_.GetApp() != nullptr && dx_.GetApp()->ready != 0)
                                    Draw(lastSelected_, lastCategory_);
                            });
}

wxWindow* CStockPreview::Window() const
{
    return surface_.Canvas();
}

void CStockPreview::Tick(const std::string& selected, int category)
{
    lastSelected_ = selected;
    lastCategory_ = category;
    if (!surface_.Canvas()->IsShownOnScreen())
        return;
    if (dx_.GetApp() == nullptr && !created_)
    {
        // Set before the attempt, so that a device that could not be made is not asked for again
        // on every tick.
        created_ = true;
        platform::gfx::GlDeviceFactory factory;
        dx_.Create(factory, surface_);
        if (dx_.GetApp() != nullptr)
            cMiniPreview::SetUp(*dx_.GetApp());
    }
    if (dx_.GetApp() == nullptr)
        return;
    const wxRect rect = surface_.Canvas()->GetScreenRect();
    if (rect.GetLeft() != lastRect_.GetLeft() || rect.GetTop() != lastRect_.GetTop())
    {
        dx_.ReSize();
        lastRect_ = rect;
    }
    if (dx_.GetApp()->ready != 0)
        Draw(selected, category);
}

void CStockPreview::Draw(const std::string& selected, int category)
{
    dxD3DApp* app = dx_.GetApp();
    if (app == nullptr || drawing_)
        return;
    drawing_ = true;
    app->Render3D(
        [&]
        {
            app->FrameMove(0);
            app->BeginScene();
            preview_.DrawMiniPreview(*app, selected, category);
            app->EndScene();
        });
    drawing_ = false;
}
