#pragma once

#include "platform/gui/ExchangeDialog.h"

// "Enter elevation (metres)" for a coastline: the ground's height to the
// left and to the right of the line in the direction it is traced.
class dCoast final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdLeft = 1022,
        IdRight = 1018,
    };

    explicit dCoast(wxWindow* parent);

    float left = 0.0f;
    float right = 0.0f;
};
