#pragma once

#include "platform/gui/ExchangeDialog.h"

// "Create Track": how track laid along a traced line climbs, whether it is a
// single or a double line, and whether it stands on the ground. The caller
// sets the members before showing and reads them after OK.
class dDigiTrack final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdInitialElevation = 1022,
        IdFinalElevation = 1018,
        IdSingleLine = 1179,
        IdDoubleLine = 1145,
        IdLayAtTerrain = 1041,
    };

    explicit dDigiTrack(wxWindow* parent);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    float initialElevation = 0.0f;
    float finalElevation = 0.0f;
    bool singleLine = false;
    bool doubleLine = false;
    bool layAtTerrain = false;

private:
    int lineChoice_ = -1;
};
