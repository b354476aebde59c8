/*
 * Replaces the view's light with values taken from four sliders. Each slider event makes
 * ApplySliders read all of them, write the texts and pass one complete set of values to the view.
 * The open window is found by its window name and not by a stored pointer, so Dismiss takes the
 * name away before the window is gone. Toggling gives up the test light, while the close box
 * leaves it in force.
 */
#include "terrain/gui/LightingDialog.h"

#include "platform/core/Strings.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"
#include "render/TrackView.h"

#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <numbers>

dLighting::dLighting(wxWindow* parent, CTrackView& view)
    : wxDialog(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU,
               LightingWindowName),
      view_(view)
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    const auto column = [&](const char* caption, int sliderId, int textId)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, caption), 0, wxALIGN_CENTRE_HORIZONTAL);
        // A vertical slider has its smallest value at the top, so the start value 0 puts the thumb
        // there, which ApplySliders reads as 100.
        sizer->Add(new wxSlider(this, sliderId, 0, 0, 100, wxDefaultPosition, wxSize(-1, 120), wxSL_VERTICAL), 0,
                   wxALIGN_CENTRE_HORIZONTAL);
        sizer->Add(new wxTextCtrl(this, textId, wxEmptyString, wxDefaultPosition, wxSize(50, -1), wxTE_READONLY));
        columns->Add(sizer, 0, wxALL, 6);
    };
    column("Height", IdHeight, IdHeightText);
    column("Intensity", IdSunIntensity, IdSunText);
    column("Intensity", IdAmbientIntensity, IdAmbientText);
    layout->Add(columns);
    auto* compass = new wxBoxSizer(wxHORIZONTAL);
    compass->Add(new wxStaticText(this, wxID_ANY, "West"), 0, wxALIGN_CENTRE_VERTICAL);
    compass->Add(new wxSlider(this, IdDirection, 0, 0, 100), 1, wxEXPAND);
    compass->Add(new wxStaticText(this, wxID_ANY, "East"), 0, wxALIGN_CENTRE_VERTICAL);
    layout->Add(new wxStaticText(this, wxID_ANY, "South"), 0, wxALIGN_CENTRE_HORIZONTAL);
    layout->Add(compass, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(layout);

    // Dragging or letting go of a thumb moves the light.
    Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent&) { ApplySliders(); });
    Bind(wxEVT_SCROLL_THUMBRELEASE, [this](wxScrollEvent&) { ApplySliders(); });
    Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent&) { ApplySliders(); });
    // The close box only closes the window: its light stays until the
    // command is chosen again.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Dismiss(); });
}

void dLighting::Dismiss()
{
    // Destroying waits for the toolkit's next idle time; meanwhile the window
    // must no more count as open.
    SetName("");
    Destroy();
}

void dLighting::ApplySliders()
{
    const auto position = [this](int id)
    {
        // Turned round so that the top of a vertical slider means 100 and the bottom 0. On the
        // direction slider the left end, "West", gives 100. A slider that is not found counts as
        // 100.
        const auto* slider = dynamic_cast<wxSlider*>(FindWindow(id));
        return slider != nullptr ? 100.0 - slider->GetValue() : 100.0;
    };
    const auto show = [this](int id, const std::string& text)
    {
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id)))
            edit->ChangeValue(platform::ToWx(text));
    };
    const double height = position(IdHeight);
    const double sun = position(IdSunIntensity);
    const double ambient = position(IdAmbientIntensity);
    // The 0 to 100 of the slider is spread over 90 degrees: 50 shows as 45.
    show(IdHeightText, platform::Format("%.0lf\xB0", height * 90.0 / 100.0));
    show(IdSunText, platform::Format("%.0lf%%", sun));
    show(IdAmbientText, platform::Format("%.0lf%%", ambient));

    LightingTestValues values;
    values.ambientPercent = ambient;
    values.brightnessPercent = sun;
    // The sun's course across the sky, and its height above the horizon.
    values.elevation = position(IdDirection) / 100.0 * std::numbers::pi + std::numbers::pi / 2.0;
    // The member called azimuth takes the height in radians: 50 gives a quarter pi and 100 gives
    // half pi, straight overhead.
    values.azimuth = height * (std::numbers::pi / 2.0) / 100.0;
    view_.SetLightingTest(values);
    view_.Repaint();
}

void ToggleLightingWindow(wxWindow* parent, CTrackView& view)
{
    // Cleared before the window is looked for, so that closing and opening both start from the
    // clock's light.
    view.SetLightingTest(std::nullopt);
    if (auto* open = dynamic_cast<dLighting*>(wxWindow::FindWindowByName(LightingWindowName)))
    {
        open->Dismiss();
        return;
    }
    auto* window = new dLighting(parent, view);
    platform::FitToDisplay(*window);
    window->Show();
}

bool IsLightingWindowOpen()
{
    // Turns false as soon as Dismiss has emptied the name, even while the window still waits to be
    // destroyed.
    return wxWindow::FindWindowByName(LightingWindowName) != nullptr;
}
