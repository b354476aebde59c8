#pragma once

#include "platform/gui/ExchangeDialog.h"

// "Shift & Scale Layout": each axis becomes itself times a factor plus an
// offset, over the whole layout or the selected area.
class dShift final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdOffsetX = 1024,
        IdOffsetY = 1025,
        IdOffsetZ = 1026,
        IdScaleX = 1027,
        IdScaleY = 1028,
        IdScaleZ = 1029,
        IdAreaOnly = 1041,
    };

    // "Selected Area Only" can be ticked only when the view has an area.
    dShift(wxWindow* parent, bool hasSelectedArea);

    double offsetX = 0.0;
    double offsetY = 0.0;
    double offsetZ = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double scaleZ = 1.0;
    bool areaOnly = false;
};
