#pragma once

#include "editor/WheelGenerator.h"
#include "platform/gui/ExchangeDialog.h"

class wxCommandEvent;

// "Wheel": the wheel generator's settings beside a picture of the profile
// they describe.
class dWheel final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdTitle = 1001,
        IdHubDiameter = 1011,
        IdSpoked = 1037,
        IdDisc = 1038,
        IdSpokeThickness = 1039,
        IdDiscDepth = 1040,
        IdFlangeColour = 1041,
        IdTreadColour = 1042,
        IdRimColour = 1043,
        IdInnerColour = 1044,
        IdBackColour = 1045,
        IdHubColour = 1046,
        IdDiameter = 1047,
        IdSteps = 1048,
        IdDecimals = 1049,
        IdFlange = 1050,
        IdFlangeDepth = 1051,
        IdTread = 1052,
        IdTreadWidth = 1053,
        IdRim = 1054,
        IdRimWidth = 1055,
        IdInner = 1056,
        IdBack = 1057,
        IdHub = 1058,
        IdSpokes = 1059,
        IdProfilePicture = 139,
    };

    dWheel(wxWindow* parent, const WheelSettings& initial);

    bool TransferDataFromWindow() override;

    WheelSettings settings;

private:
    void OnSpokedOrDisc(wxCommandEvent& event);
    void EnableSpokes(bool spoked);

    // 0 for "Spoked", 1 for "Disc".
    int choice_;
};

// The profile picture the build draws into the program folder.
inline constexpr const char* WheelProfilePicture = "images/WheelProfile.bmp";
