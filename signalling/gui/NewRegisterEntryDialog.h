#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>

class wxRadioButton;
class wxTextCtrl;

// "New Register Entry": a line the signalman writes into the register of
// the up or the down line.
class dNewRegisterEntry : public platform::ExchangeDialog
{
public:
    static constexpr int IdUp = 1179;
    static constexpr int IdDown = 1145;
    static constexpr int IdDescription = 1022;

    explicit dNewRegisterEntry(wxWindow* parent);

    // OK with neither line chosen says so, and the dialog stays.
    bool TransferDataFromWindow() override;
    bool IsUp() const;
    std::string GetDescription() const;

private:
    wxRadioButton* up_;
    wxRadioButton* down_;
    wxTextCtrl* description_;
};
