#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>

// "Lever frame properties": the frame's name, number of levers and signal ID
// prefix, and Delete, which asks first and then closes the dialog with OK
// and the delete flag set.
class dLeverFrame : public platform::ExchangeDialog
{
public:
    static constexpr int IdName = 1018;
    static constexpr int IdLevers = 1057;
    static constexpr int IdPrefix = 1022;
    static constexpr int IdDelete = 1023;
    static constexpr int MostLevers = 500;

    dLeverFrame(wxWindow* parent, std::string& name, int& levers, std::string& prefix);

    bool IsDeleted() const { return deleted_; }

private:
    bool deleted_ = false;
};
