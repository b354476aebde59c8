#pragma once

#include "platform/gui/ComboTextDialog.h"

// "Goto": a place label of the layout, picked in the map's order or typed,
// or a position typed as "x,y".
class dGoto : public platform::ComboTextDialog
{
public:
    static constexpr int IdPlace = 1032;

    dGoto(wxWindow* parent, const std::vector<std::string>& labels)
        : ComboTextDialog(parent, "Goto:", IdPlace, labels, false)
    {
    }
};
