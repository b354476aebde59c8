/*
 * Builds the two-field cant dialog and ties each text box to its member, so that the caller's
 * values fill the boxes and the accepted ones can be read from the same members afterwards.
 */
#include "ui/gui/CantParamsDialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dCantParams::dCantParams(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Cant Parameters")
{
    auto* fields = new wxFlexGridSizer(2, 4, 8);
    fields->Add(new wxStaticText(this, wxID_ANY, "Cant Factor"), 0, wxALIGN_CENTRE_VERTICAL);
    fields->Add(new wxTextCtrl(this, IdCantFactor));
    fields->Add(new wxStaticText(this, wxID_ANY, "Max Cant"), 0, wxALIGN_CENTRE_VERTICAL);
    fields->Add(new wxTextCtrl(this, IdMaxCant));

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(fields, 0, wxALL, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    // The ids must match those the boxes above were made with.
    Bind(IdCantFactor, cantFactor);
    Bind(IdMaxCant, maxCant);
}
