#pragma once

#include "platform/gui/PropertySheet.h"

// "Node": the node's own page of its "Edit Node" sheet.
class dNode final : public platform::PropertyPage
{
public:
    enum
    {
        IdWireHeight = 1022,
        IdLock = 1041,
        IdDistanceFromZero = 1057,
        IdElevation = 1170,
    };

    explicit dNode(wxWindow* parent);

    float wireHeight = 0.0f;
    float elevation = 0.0f;
    float distanceFromZero = 0.0f;
    bool lock = false;
};
