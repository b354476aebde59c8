/*
 * Lays out two elevation fields with OK and Cancel and binds each to a public member, so the
 * caller's left and right fill the fields when the dialog opens and take the typed numbers when it
 * is accepted.
 */
#include "terrain/gui/CoastDialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dCoast::dCoast(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Enter elevation (metres)")
{
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, "Left"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, IdLeft), 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Right"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, IdRight), 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);
    Bind(IdLeft, left);
    Bind(IdRight, right);
}
