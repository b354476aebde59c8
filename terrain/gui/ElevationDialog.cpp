/*
 * Asks for one height in a small modal dialog and returns it, or nothing unless the dialog ends
 * with OK.
 */
#include "terrain/gui/ElevationDialog.h"

#include "platform/gui/ModalRunner.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

dEelvation::dEelvation(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Enter elevation (metres)")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxTextCtrl(this, IdElevation), 0, wxEXPAND | wxALL, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);
    Bind(IdElevation, elevation);
}

void dEelvation::InitDialog()
{
    // The base call comes first because it puts the preset into the field; selecting earlier would
    // leave the text that arrives afterwards unselected.
    ExchangeDialog::InitDialog();
    auto* field = static_cast<wxTextCtrl*>(FindWindow(IdElevation));
    field->SetFocus();
    field->SelectAll();
}

std::optional<float> AskElevation(wxWindow* parent, float preset)
{
    dEelvation dialog(parent);
    dialog.elevation = preset;
    if (platform::RunModal(dialog) != wxID_OK)
        return std::nullopt;
    return dialog.elevation;
}
