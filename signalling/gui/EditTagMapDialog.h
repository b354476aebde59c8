#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>

// "Edit Tag mapping": the lines of a signal's tag mapping.
class dEditTagMap final : public platform::ExchangeDialog
{
public:
    static constexpr int IdMapping = 1022;

    explicit dEditTagMap(wxWindow* parent);

    std::string mapping;
};
