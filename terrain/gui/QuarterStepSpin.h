#pragma once

#include <wx/spinbutt.h>

// A vertical spin button beside the edit `editId` of `window`: each arrow
// steps the number in the edit by a quarter, up or down.
wxSpinButton* MakeQuarterStepSpin(wxWindow& window, int editId, int spinId);
