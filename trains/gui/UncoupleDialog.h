#pragma once

#include "platform/gui/ExchangeDialog.h"

// The "Uncouple" box of the cab window: how many vehicles, counted from the
// front, stay in the first portion, and which portion the driver stays with.
class dManualUncouple : public platform::ExchangeDialog
{
public:
    static constexpr int IdCount = 1022;
    static constexpr int IdStayWithFront = 1179;
    static constexpr int IdStayWithRear = 1145;
    static constexpr int StayWithFront = 0;
    static constexpr int StayWithRear = 1;

    explicit dManualUncouple(wxWindow* parent);

    int count = 1;
    int stayWith = StayWithFront;
};
