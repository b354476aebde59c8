#pragma once

#include "platform/gui/ExchangeDialog.h"

// "Cant Parameters": how the track setting train cants the track it passes.
class dCantParams final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdCantFactor = 1022,
        IdMaxCant = 1018,
    };

    explicit dCantParams(wxWindow* parent);

    // Set by the caller before the dialog opens; read after OK.
    float cantFactor = 0.0f;
    float maxCant = 0.0f;
};
