#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>

// "Edit Text": one line of text, with a choice of small or large lettering
// where the caller offers it (panel texts).
class dEditText final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdText = 1022,
        IdSmall = 1041,
        IdLarge = 1044,
    };

    explicit dEditText(wxWindow* parent);

    // Set by the caller before the dialog opens.
    bool sizeChoiceEnabled = false;
    std::string text;
    bool small = false;
    bool large = false;

    bool TransferDataToWindow() override;

private:
    void OnSmall();
    void OnLarge();
};
