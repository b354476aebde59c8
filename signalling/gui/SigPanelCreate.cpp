/*
 * Builds the dialog that asks for a new panel's name and orientation, with both controls tied to
 * the members that the getters return.
 */
#include "signalling/gui/SigPanelCreate.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dSigPanelCreate::dSigPanelCreate(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "New Signalling Panel")
{
    const wxString orientations[] = {"North up", "East up", "South up", "West up"};
    auto* fields = new wxFlexGridSizer(2, 4, 8);
    fields->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTRE_VERTICAL);
    fields->Add(new wxTextCtrl(this, IdName, "", wxDefaultPosition, wxSize(200, -1)), 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, "Orientation"), 0, wxALIGN_CENTRE_VERTICAL);
    // The 4 is the length of orientations and must change with it. The box is not read-only, so
    // text outside the list can be typed.
    fields->Add(new wxComboBox(this, IdOrientation, orientations[0], wxDefaultPosition, wxDefaultSize, 4,
                               orientations, wxCB_DROPDOWN),
                1, wxEXPAND);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(fields, 0, wxEXPAND | wxALL, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    Bind(IdName, name_);
    BindSelection(IdOrientation, orientation_);
}
