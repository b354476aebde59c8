#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>

// Asks the name and orientation of a new signalling panel.
class dSigPanelCreate final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdName = 1156,
        IdOrientation = 1032,
    };

    explicit dSigPanelCreate(wxWindow* parent);

    const std::string& GetPanelName() const { return name_; }
    // 0 north up to 3 west up; -1 when a text was typed instead of a choice.
    int GetOrientation() const { return orientation_; }

private:
    std::string name_;
    int orientation_ = 0;
};
