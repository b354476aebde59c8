#pragma once

#include "platform/gui/ExchangeWindow.h"
#include "render/FenceToolWindow.h"

#include <wx/dialog.h>

class CTrackView;

// "Fence Type": the modeless window that chooses the kind of fence the
// fence tool lays, and lays fence beside the followed train at a press of
// "Left", "Both" or "Right".
class dFenceTool final : public platform::ExchangeWindow<wxDialog>, public FenceToolWindow
{
public:
    enum
    {
        IdFourWire = 1179,
        IdThreeRail = 1145,
        IdHedge = 1249,
        IdDryStone = 1250,
        IdChainLink = 1251,
        IdSmallPalings = 1252,
        IdLargePaling = 1253,
        IdTelegraphWires = 1254,
        IdRoadBarrier = 1255,
        IdLeftOn = 1041,
        IdRightOn = 1044,
        IdLeftDistance = 1022,
        IdRightDistance = 1023,
        IdLeftSpin = 1161,
        IdRightSpin = 1162,
        IdLayLeft = 1036,
        IdLayBoth = 1037,
        IdLayRight = 1038,
    };

    dFenceTool(wxWindow* parent, CTrackView& view);
    ~dFenceTool() override;

    // FenceToolWindow
    FenceToolOptions ReadOptions() override;

private:
    void LayFromButton(bool left, bool right);

    CTrackView& view_;
    FenceToolOptions options_;
};

// The "Create Fence" command: the fence tool on or off, and its window,
// made on first use and kept for the view's life, shown.
void RunCreateFence(wxWindow* parent, CTrackView& view);
