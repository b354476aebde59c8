#pragma once

#include "platform/gui/ExchangeDialog.h"

// "Enter model coordinates (metres)": a datum point's layout X and Y; in
// latitude/longitude mode a reference point's longitude (in x) and latitude
// (in y). The caller sets the members before showing and reads them after OK.
class dCoord final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdX = 1022,
        IdY = 1018,
        IdXLabel = 1266,
        IdYLabel = 1267,
    };

    dCoord(wxWindow* parent, bool latLongMode);

    double x = 0.0;
    double y = 0.0;
    bool latLongMode = false;
};
