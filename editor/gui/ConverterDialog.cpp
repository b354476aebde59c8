/*
 * Converts a length as it is typed and shows it in a read-only box. Typing in the input converts
 * at once, while a new choice of conversion goes through a short one-shot timer; both end in
 * ConvertUnits, which reads the two boxes afresh.
 */
#include "editor/gui/ConverterDialog.h"

#include "editor/LengthConversions.h"
#include "platform/gui/WxText.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// A new choice is converted a little later, once the box has taken it.
constexpr int ReconvertDelayMs = 100;

} // namespace

// The timer is given the dialog as its owner, so its events reach the wxEVT_TIMER handler bound
// below.
dConverter::dConverter(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Conversions"), timer_(this)
{
    const wxString conversions[] = {"Ft:In > cm", "Ft:In > m", "cm > dFt", "m > dFt"};
    conversion_ = new wxComboBox(this, ConversionId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 static_cast<int>(std::size(conversions)), conversions, wxCB_DROPDOWN);
    input_ = new wxTextCtrl(this, InputId);
    result_ = new wxTextCtrl(this, ResultId, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);

    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Conversion"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(conversion_, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Input"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(input_, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Result"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(result_, 1, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(outer);

    input_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ConvertUnits(); });
    // Starting the timer again while it runs restarts it, so several quick choices lead to one
    // conversion.
    conversion_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { timer_.StartOnce(ReconvertDelayMs); });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ConvertUnits(); });
    // Closed by its own button it goes as when its command closes it.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

void dConverter::ConvertUnits()
{
    // The leading "::" is needed: inside the class the plain name finds this method and hides the
    // free function.
    const std::optional<std::string> result =
        ::ConvertUnits(platform::FromWx(conversion_->GetValue()), platform::FromWx(input_->GetValue()));
    if (result)
        result_->ChangeValue(platform::ToWx(*result));
}
