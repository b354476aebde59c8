#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>

class cTrackDoc;

// Chooses one of the layout's panels by name.
class dSigPanelOpen final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdPanels = 1254,
    };

    dSigPanelOpen(wxWindow* parent, const cTrackDoc& document);

    // Empty when none was chosen.
    const std::string& GetChosenName() const { return chosen_; }

private:
    std::string chosen_;
};
