/*
 * Edits a copy of the cylinder settings through controls that are found by id, and checks them as
 * a whole before the dialog accepts them.
 */
#pragma once

#include "editor/CylinderGenerator.h"
#include "platform/gui/ExchangeDialog.h"

// "Cylinder": the cylinder generator's settings, read back from its block or
// empty for a new one.
class dCylinder final : public platform::ExchangeDialog
{
public:
    // The numbers follow neither the layout nor an unbroken run (1009, 1030 and 1031 are left
    // out). Each must stay unique, since the bindings tell the controls apart by id alone.
    enum
    {
        IdTexU1 = 1001,
        IdTexV1 = 1002,
        IdTexU2 = 1003,
        IdEndBW = 1004,
        IdEndBL = 1005,
        IdEndBH = 1006,
        IdEndBRed = 1007,
        IdTexV2 = 1008,
        IdEndBSolid = 1010,
        IdSide = 1011,
        IdSteps = 1012,
        IdEndASolid = 1013,
        IdEndARadius = 1014,
        IdEndAH = 1015,
        IdEndAL = 1016,
        IdEndAW = 1017,
        IdEndBRadius = 1018,
        IdSideRed = 1019,
        IdSideGreen = 1020,
        IdSideBlue = 1021,
        IdEndARed = 1022,
        IdEndAGreen = 1023,
        IdEndABlue = 1024,
        IdEndBGreen = 1025,
        IdEndBBlue = 1026,
        IdComment = 1027,
        IdUseDecimals = 1028,
        IdTexture = 1029,
        IdTranspose = 1032,
        IdEndAGloss = 1033,
        IdEndBGloss = 1034,
        IdSideGloss = 1035,
    };

    dCylinder(wxWindow* parent, const CylinderSettings& initial);

    bool TransferDataFromWindow() override;

    // Starts as a copy of `initial`; the controls are bound to its fields.
    CylinderSettings settings;
};
