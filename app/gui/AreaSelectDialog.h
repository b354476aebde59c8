#pragma once

#include "app/PartialSaves.h"
#include "platform/gui/ExchangeDialog.h"

// The area "Save Area..." writes: four fields laid out as a compass, the
// maximum of y at the top and the minimum at the bottom.
class dAreaSelect final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdXMin = 1022,
        IdYMin = 1018,
        IdXMax = 1057,
        IdYMax = 1023,
    };

    dAreaSelect(wxWindow* parent, const SaveAreaFields& area);

    // The fields as saved by "OK".
    const SaveAreaFields& GetArea() const { return area_; }

private:
    SaveAreaFields area_;
};
