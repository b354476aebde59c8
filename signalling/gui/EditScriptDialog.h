#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>

// The signal's own script, edited modally; it shares its window with the
// script output and so carries the caption "Script output". The caller
// takes `text` back only after OK.
class dEditScript final : public platform::ExchangeDialog
{
public:
    static constexpr int IdText = 1022;

    explicit dEditScript(wxWindow* parent);

    std::string text;
};
