#pragma once

#include <wx/dialog.h>

class CTrackView;

// "Test Lighting": sliders for the sun's height, strength and direction and
// for the ambient light, which replace the clock's light from the first
// slider movement on.
class dLighting final : public wxDialog
{
public:
    enum
    {
        IdDirection = 1106,
        IdHeight = 1107,
        IdSunIntensity = 1108,
        IdAmbientIntensity = 1109,
        IdHeightText = 1022,
        IdSunText = 1023,
        IdAmbientText = 1024,
    };

    dLighting(wxWindow* parent, CTrackView& view);

    // The sliders' values to the view and the texts beside them.
    void ApplySliders();
    // The window goes; the light it set stays.
    void Dismiss();

private:
    CTrackView& view_;
};

// Window name the command finds the open window by.
inline constexpr const char* LightingWindowName = "Test Lighting";

// The "Test Lighting" command: closes the open window, or opens one; either
// way the values of an earlier window are given up and the clock lights the
// view until a slider moves.
void ToggleLightingWindow(wxWindow* parent, CTrackView& view);
bool IsLightingWindowOpen();
