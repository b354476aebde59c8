#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>

// "Edit Timetable": the timetable text of one route.
class dTimeTable : public platform::ExchangeDialog
{
public:
    static constexpr int IdRoute = 1058;
    static constexpr int IdText = 1022;
    static constexpr int IdAutoFormat = 1023;

    dTimeTable(wxWindow* parent, const std::string& route, const std::string& text);

    // "AutoFormat": the text in the edit in the timetable's layout.
    void AutoFormat();

    std::string text;
};
