#pragma once

#include "platform/gui/ExchangeWindow.h"
#include "render/SettingTrainWindows.h"

#include <wx/dialog.h>

#include <map>

class CTrackView;

// "Hedgerow Creator": the modeless window whose values a running train
// follows as it plants a hedgerow beside its track.
class dHedgeTool final : public platform::ExchangeWindow<wxDialog>, public HedgerowWindow
{
public:
    enum
    {
        IdOn = 1075,
        IdDeciduous = 1045,
        IdBeech = 1049,
        IdChestnut = 1054,
        IdPoplar = 1074,
        IdConifer1 = 1081,
        IdConifer2 = 1082,
        IdConifer3 = 1083,
        IdFerns = 1043,
        IdBush = 1042,
        IdGorse = 1044,
        IdType1 = 1041,
        IdLeft = 1048,
        IdRight = 1073,
        IdHeight = 1022,
        IdWidth = 1023,
        IdLeftOffset = 1018,
        IdRightOffset = 1019,
        IdDensity = 1057,
    };

    dHedgeTool(wxWindow* parent, CTrackView& view);
    ~dHedgeTool() override;

    // HedgerowWindow
    HedgerowOptions ReadOptions() override;

private:
    CTrackView& view_;
    HedgerowOptions options_;
    // "Type 1" plants nothing of its own.
    bool type1_ = false;
    // The member behind each check box, by control id.
    std::map<int, bool*> checkBoxes_;
};

// The "Hedgerow tool" command: opens the window with its starting values,
// or closes it when it is open.
void ToggleHedgeToolWindow(wxWindow* parent, CTrackView& view);
