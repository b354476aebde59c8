#pragma once

#include "platform/gui/ExchangeDialog.h"

// "Set Simulation Time": the clock's hour and minute, two digits each, and
// whether the timetable times are adjusted to the new time.
class dTime : public platform::ExchangeDialog
{
public:
    static constexpr int IdHour = 1022;
    static constexpr int IdMinute = 1018;
    static constexpr int IdAdjustTimetable = 1041;

    dTime(wxWindow* parent, int hour, int minute);

    bool TransferDataToWindow() override;

    int hour = 0;
    int minute = 0;
    bool adjustTimetable = false;
};
