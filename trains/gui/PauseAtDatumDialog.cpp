/*
 * Builds a small dialog that asks for a distance in metres, with OK and Cancel below.
 */
#include "trains/gui/PauseAtDatumDialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dPauseAtDatum::dPauseAtDatum(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Pause at datum distance: ")
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxTextCtrl(this, IdDistance), 0, wxRIGHT, 6);
    row->Add(new wxStaticText(this, wxID_ANY, "metres"), 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxALL, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);
    // Ties the box to the member distance, so it comes after the box is made.
    Bind(IdDistance, distance);
}
