#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>
#include <vector>

// "Change Route Name.": one of the layout's routes, picked from the sorted
// list, and the name it takes.
class dChangeRouteName : public platform::ExchangeDialog
{
public:
    static constexpr int IdOldName = 1031;
    static constexpr int IdNewName = 1022;

    // `routes`: the route of every vehicle of the layout.
    dChangeRouteName(wxWindow* parent, const std::vector<std::string>& routes);

    std::string oldName;
    std::string newName;
};
