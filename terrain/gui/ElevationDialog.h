#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <optional>

// "Enter elevation (metres)": one height, for a terrain point or a traced
// line. The caller sets it before showing and reads it after OK.
class dEelvation final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdElevation = 1022,
    };

    explicit dEelvation(wxWindow* parent);

    // The height is typed at once: the field takes the keys with its text
    // selected, so typing replaces it and Enter takes it.
    void InitDialog() override;

    float elevation = 0.0f;
};

// Shows the dialog modally with `preset`: the height entered on OK, none
// on Cancel.
std::optional<float> AskElevation(wxWindow* parent, float preset);
