#include "platform/gui/BalloonTip.h"

#include "platform/gui/WxText.h"

#include <wx/popupwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

namespace platform
{
namespace
{

// The classic tool tip's colours: the theme's tool tip colours may be dark
// behind labels that keep the theme's dark text.
const wxColour BalloonBackground(255, 255, 225);
const wxColour BalloonText(0, 0, 0);
// The balloon opens below and to the right of the point, leaving what the
// pointer is over in sight and in reach.
constexpr int BalloonOffsetX = 12;
constexpr int BalloonOffsetY = 18;

class Balloon : public wxPopupWindow
{
public:
    Balloon(wxWindow& over, const std::string& title, const std::string& text)
        : wxPopupWindow(&over, wxBORDER_SIMPLE), timer_(this)
    {
        SetBackgroundColour(BalloonBackground);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* heading = new wxStaticText(this, wxID_ANY, ToWx(title));
        heading->SetFont(heading->GetFont().Bold());
        sizer->Add(heading, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 6));
        auto* body = new wxStaticText(this, wxID_ANY, ToWx(text));
        sizer->Add(body, wxSizerFlags().Border(wxALL, 6));
        for (wxWindow* label : {static_cast<wxWindow*>(heading), static_cast<wxWindow*>(body)})
        {
            label->SetForegroundColour(BalloonText);
            label->SetBackgroundColour(BalloonBackground);
            label->Bind(wxEVT_LEFT_DOWN, [](wxMouseEvent&) { CloseBalloonTip(); });
        }
        Bind(wxEVT_LEFT_DOWN, [](wxMouseEvent&) { CloseBalloonTip(); });
        Bind(wxEVT_TIMER, [](wxTimerEvent&) { CloseBalloonTip(); });
        SetSizerAndFit(sizer);
    }

    void ShowFor(int milliseconds)
    {
        Show();
        if (milliseconds > 0)
            timer_.StartOnce(milliseconds);
    }

private:
    wxTimer timer_;
};

Balloon* shown = nullptr;

} // namespace

void ShowBalloonTip(wxWindow& over, int x, int y, const std::string& title, const std::string& text,
                    int milliseconds)
{
    CloseBalloonTip();
    shown = new Balloon(over, title, text);
    shown->Position(over.ClientToScreen(wxPoint(x + BalloonOffsetX, y + BalloonOffsetY)), wxSize(0, 0));
    shown->ShowFor(milliseconds);
    // A balloon whose window goes takes itself off.
    shown->Bind(wxEVT_DESTROY,
                [](wxWindowDestroyEvent& event)
                {
                    if (event.GetEventObject() == shown)
                        shown = nullptr;
                    event.Skip();
                });
}

void CloseBalloonTip()
{
    if (shown == nullptr)
        return;
    Balloon* closing = shown;
    shown = nullptr;
    closing->Hide();
    closing->Destroy();
}

wxWindow* ShownBalloonTip()
{
    return shown;
}

} // namespace platform
