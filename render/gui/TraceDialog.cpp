/*
 * Shows the program's strip chart in a window that one command opens and closes. DrawGraph adds a
 * sample to the shared chart and asks for a repaint, whose handler copies the whole chart into a
 * bitmap. The check boxes write into series_, which goes along with the next sample. The view
 * keeps a pointer to the open window, so closing and destruction both see to it that none is left
 * behind.
 */
#include "render/gui/TraceDialog.h"

#include "platform/core/Clock.h"
#include "platform/gui/DialogUnits.h"
#include "platform/gui/ScreenFit.h"
#include "render/TrackView.h"
#include "render/ViewWindow.h"
#include "render/gui/PictureBitmap.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/statbmp.h>

#include <tuple>

namespace
{

// The image's bytes run row by row from the top, so y has to be the outer loop.
wxBitmap ChartBitmap(const TraceChart& chart)
{
    wxImage image(TraceChart::Width, TraceChart::Height, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < TraceChart::Height; ++y)
    {
        for (int x = 0; x < TraceChart::Width; ++x)
        {
            const std::uint32_t colour = chart.PixelAt(x, y);
            *rgb++ = static_cast<unsigned char>(colour >> 16);
            *rgb++ = static_cast<unsigned char>(colour >> 8);
            *rgb++ = static_cast<unsigned char>(colour);
        }
    }
    return wxBitmap(image);
}

} // namespace

dTrace::dTrace(CTrackView& view)
    : wxDialog(dynamic_cast<wxWindow*>(view.GetWindow()), wxID_ANY, "Trace", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      view_(view)
{
    chart_ = new wxWindow(this, IdChart, wxPoint(7, 7), wxSize(TraceChart::Width, TraceChart::Height));
    chart_->SetBackgroundStyle(wxBG_STYLE_PAINT);
    chart_->Bind(wxEVT_PAINT,
                 [this](wxPaintEvent&)
                 {
                     wxPaintDC dc(chart_);
                     dc.DrawBitmap(ChartBitmap(ProgramTraceChart()), 0, 0);
                 });
    // The scale of the phase times beside the chart.
    cMaskedBitmap scale;
    scale.Load(ScalePicture, "");
    // Seven pixels are left before the boxes either way. The chart ends at Width + 7 and the boxes
    // start at Width + 14; a scale 30 wide ends at Width + 39 and moves them to Width + 46.
    int boxesLeft = TraceChart::Width + 14;
    if (const RasterImage* picture = scale.GetImage())
    {
        new wxStaticBitmap(this, IdScale, ToWxBitmap(*picture), wxPoint(TraceChart::Width + 9, 7));
        boxesLeft += picture->width + 2;
    }
    int y = 7;
    for (auto [id, label, on] : {std::tuple{IdFrameRate, "FPS", series_.frameRate},
                                 std::tuple{IdSpeed, "Speed", series_.speed},
                                 std::tuple{IdControl, "Control", series_.control}})
    {
        auto* box = new wxCheckBox(this, id, label, wxPoint(boxesLeft, y));
        box->SetValue(on);
        y += box->GetBestSize().y + 6;
    }
    Bind(wxEVT_CHECKBOX,
         [this](wxCommandEvent&)
         {
             series_.frameRate = static_cast<wxCheckBox*>(FindWindow(IdFrameRate))->GetValue();
             series_.speed = static_cast<wxCheckBox*>(FindWindow(IdSpeed))->GetValue();
             series_.control = static_cast<wxCheckBox*>(FindWindow(IdControl))->GetValue();
         });
    SetClientSize(boxesLeft + 86, TraceChart::Height + 14);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseWindow(); });
}

void dTrace::CloseWindow()
{
    // Destroy may delete the window only later, so the view forgets it now; the next toggle then
    // opens a new one.
    view_.SetTraceWindow(nullptr);
    Destroy();
}

dTrace::~dTrace()
{
    // By the time this runs the view may already hold a newer trace window, whose pointer must
    // stay.
    if (view_.GetTraceWindow() == this)
        view_.SetTraceWindow(nullptr);
}

void dTrace::DrawGraph(const TraceSample& sample)
{
    const platform::Clock& clock = platform::CurrentClock();
    ProgramTraceChart().Draw(clock.HighResolutionCounter(), clock.HighResolutionFrequency(), sample, series_);
    chart_->Refresh(false);
}

void ToggleTraceWindow(CTrackView& view, wxWindow*)
{
    if (TraceWindow* open = view.GetTraceWindow())
    {
        open->CloseWindow();
        return;
    }
    auto* window = new dTrace(view);
    view.SetTraceWindow(window);
    platform::FitToDisplay(*window);
    window->Show();
    // The first sample is drawn at once, without waiting for a tick.
    window->DrawGraph(view.MakeTraceSample());
}
