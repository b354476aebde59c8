#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>

// "Insert New Model": the name of a model to add to the folder shown, and
// the components to define beside it in the same file where the category
// has components.
class dNewModel final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdFolder = 1001,
        IdName = 1002,
        IdComponents = 1003,
    };

    explicit dNewModel(wxWindow* parent);

    // Set before the dialog opens; off disables the components box.
    bool componentsAllowed = true;
    std::string folder;
    std::string name;
    std::string components;
};
