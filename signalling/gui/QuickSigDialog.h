#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>

class CTrackView;

// "Signal" of "Quick Sigs": the type of the signals to place and their
// spacing in metres.
class dQuickSig final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdSpacing = 1022,
        IdType = 1023,
        IdTypeName = 1025,
        IdOk = 1168,
    };

    dQuickSig(wxWindow* parent, CTrackView* view);

    std::string typeName;
    float spacing = 0.0f;

private:
    CTrackView* view_;
};
