#pragma once

#include "platform/gui/ExchangeDialog.h"

// "Run train to distance": the distance from the zero point, in metres, at
// which the simulation pauses.
class dPauseAtDatum : public platform::ExchangeDialog
{
public:
    static constexpr int IdDistance = 1022;

    explicit dPauseAtDatum(wxWindow* parent);

    float distance = 0.0f;
};
