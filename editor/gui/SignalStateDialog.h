#pragma once

#include "editor/preview/PreviewTestControls.h"
#include "platform/gui/ExchangeDialog.h"

// "Signal State": the aspects of a previewed signal and of the signal after
// it, ticked by hand. Modeless; the preview opens and closes it and reads it
// every frame.
class dSigCon final : public platform::ExchangeDialog
{
public:
    // The boxes of "This Signal" and "Next Signal" in the rows' order (On,
    // Caution, Caution 2, Shunt, No Route, Junction, Junction 2).
    static constexpr int ThisSignalIds[SignalAspects::Rows] = {1004, 1005, 1006, 1007, 1028, 1029, 1032};
    static constexpr int NextSignalIds[SignalAspects::Rows] = {1008, 1009, 1010, 1011, 1030, 1031, 1012};
    static constexpr int IdPermissive = 1033;

    explicit dSigCon(wxWindow* parent);

    SignalAspects aspects;
};
