#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>

// "Global Stock Change" (or, for scenery, "Global scenery change"): the
// replacements "old>new" to apply throughout the layout.
class dGlobalStockChange : public platform::ExchangeDialog
{
public:
    static constexpr int IdChanges = 1238;

    dGlobalStockChange(wxWindow* parent, bool scenery);

    std::string changes;
};
