#pragma once

#include "platform/gui/ComboTextDialog.h"

// "Find Train": a route or vehicle number, typed or picked from the sorted
// list of the layout's routes and numbers.
class dFindTrain : public platform::ComboTextDialog
{
public:
    static constexpr int IdRoute = 1031;

    dFindTrain(wxWindow* parent, const std::vector<std::string>& names)
        : ComboTextDialog(parent, "Route:", IdRoute, names, true)
    {
    }
};
