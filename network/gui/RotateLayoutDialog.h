#pragma once

#include "platform/gui/ExchangeDialog.h"

// "Rotate Layout": a turn in degrees, clockwise seen from above, about a
// centre, over the whole layout or the selected area.
class dRotateLayout final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdRotation = 1022,
        IdCentreX = 1027,
        IdCentreY = 1028,
        IdAreaOnly = 1041,
    };

    // "Selected Area Only" is offered only when the view has an area.
    dRotateLayout(wxWindow* parent, bool hasSelectedArea);

    double centreX = 0.0;
    double centreY = 0.0;
    double degrees = 0.0;
    bool areaOnly = false;
};
