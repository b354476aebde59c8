#pragma once

#include "platform/gui/ExchangeDialog.h"

// "Water": the size and elevation of a water item.
class dFeatureWater final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdLength = 1018,
        IdWidth = 1057,
        IdElevation = 1023,
    };

    explicit dFeatureWater(wxWindow* parent);

    float length = 0.0f;
    float width = 0.0f;
    float elevation = 0.0f;
};

// Water items open this dialog from now on.
void InstallWaterDialog();
