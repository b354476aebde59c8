/*
 * Lets the user choose the heights and the kind of track to create. The two public line flags are
 * kept apart from the radio group, which works with one index, so the transfer overrides translate
 * between them on the way in and on the way out.
 */
#include "terrain/gui/DigiTrackDialog.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dDigiTrack::dDigiTrack(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Create Track")
{
    auto* fields = new wxFlexGridSizer(2, 4, 6);
    fields->Add(new wxStaticText(this, wxID_ANY, "Initial Elevation"), 0, wxALIGN_CENTRE_VERTICAL);
    fields->Add(new wxTextCtrl(this, IdInitialElevation));
    fields->Add(new wxStaticText(this, wxID_ANY, "Final Elevation"), 0, wxALIGN_CENTRE_VERTICAL);
    fields->Add(new wxTextCtrl(this, IdFinalElevation));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(fields, 0, wxALL, 8);
    column->Add(new wxRadioButton(this, IdSingleLine, "Single Line", wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
                0, wxLEFT | wxRIGHT, 8);
    column->Add(new wxRadioButton(this, IdDoubleLine, "Double Line"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    column->Add(new wxCheckBox(this, IdLayAtTerrain, "Lay track at terrain elevation"), 0, wxALL, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);

    Bind(IdInitialElevation, initialElevation);
    Bind(IdFinalElevation, finalElevation);
    BindRadio(IdSingleLine, lineChoice_);
    Bind(IdLayAtTerrain, layAtTerrain);
}

// The index must be set before the base class copies it to the buttons. If both flags are set,
// double wins; with neither, -1 selects no button.
bool dDigiTrack::TransferDataToWindow()
{
    lineChoice_ = doubleLine ? 1 : singleLine ? 0 : -1;
    return ExchangeDialog::TransferDataToWindow();
}

// When the base transfer fails, both flags keep their old values. An index of -1 clears both.
bool dDigiTrack::TransferDataFromWindow()
{
    if (!ExchangeDialog::TransferDataFromWindow())
        return false;
    singleLine = lineChoice_ == 0;
    doubleLine = lineChoice_ == 1;
    return true;
}
