#pragma once

#include "editor/SphereGenerator.h"
#include "platform/gui/ExchangeDialog.h"

// "Sphere Generator": the sphere generator's settings, read back from its
// block or empty for a new one.
class dSphereGen final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdRadius = 1001,
        IdRed = 1002,
        IdGreen = 1003,
        IdGloss = 1004,
        IdBlue = 1008,
        IdCentreW = 1009,
        IdCentreL = 1010,
        IdCentreH = 1063,
        IdSteps = 1064,
    };

    dSphereGen(wxWindow* parent, const SphereSettings& initial);

    SphereSettings settings;
};
