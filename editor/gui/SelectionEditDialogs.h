#pragma once

#include "editor/SelectionEdits.h"
#include "platform/gui/ExchangeDialog.h"

#include <string>

// The dialogs of the edits on selected text. Their number fields are read as
// numbers the way the model files are: what is not a number counts as 0.

// "Shift Selection".
class dShift final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdW = 1001,
        IdL = 1002,
        IdH = 1003,
        IdLeaveOriginal = 1004,
        IdRepeat = 1005,
        IdRepeatCount = 1008,
    };

    explicit dShift(wxWindow* parent);

    ShiftSettings Settings() const;

    std::string w = "0";
    std::string l = "0";
    std::string h = "0";
    bool leaveOriginal = false;
    bool repeat = false;
    int repeatCount = 0;
};

// "Stretch Selection".
class dStretch final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdFactorW = 1001,
        IdFactorL = 1002,
        IdFactorH = 1003,
        IdLeaveOriginal = 1004,
        IdStretchW = 1005,
        IdStretchL = 1006,
        IdStretchH = 1007,
        IdOriginW = 1008,
        IdOriginL = 1009,
        IdOriginH = 1010,
    };

    explicit dStretch(wxWindow* parent);

    StretchSettings Settings() const;

    std::string factor[3];
    std::string origin[3];
    bool stretch[3] = {false, false, false};
    bool leaveOriginal = false;
};

// "Reflect Selection".
class dReflect final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdCentreW = 1001,
        IdCentreL = 1002,
        IdCentreH = 1003,
        IdLeaveOriginal = 1004,
        IdReflectW = 1005,
        IdReflectL = 1006,
        IdReflectH = 1007,
    };

    explicit dReflect(wxWindow* parent);

    ReflectSettings Settings() const;

    std::string centre[3] = {"0", "0", "0"};
    bool reflect[3] = {false, false, false};
    bool leaveOriginal = false;
};
