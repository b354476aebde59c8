/*
 * Builds the "Rotate Layout" dialog from a centre, an angle and an area option, and ties each
 * control to a public field of the dialog through Bind. It only collects the values; the turning
 * itself is not done here.
 */
#include "network/gui/RotateLayoutDialog.h"

#include "network/gui/BackupWarning.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dRotateLayout::dRotateLayout(wxWindow* parent, bool hasSelectedArea)
    : ExchangeDialog(parent, wxID_ANY, "Rotate Layout")
{
    auto* centre = new wxStaticBoxSizer(wxHORIZONTAL, this, "Centre");
    // Controls inside a static box take the box as their parent, not the dialog.
    wxWindow* box = centre->GetStaticBox();
    centre->Add(new wxStaticText(box, wxID_ANY, "X"), 0, wxALIGN_CENTRE_VERTICAL | wxALL, 4);
    centre->Add(new wxTextCtrl(box, IdCentreX), 0, wxALL, 4);
    centre->Add(new wxStaticText(box, wxID_ANY, "Y"), 0, wxALIGN_CENTRE_VERTICAL | wxALL, 4);
    centre->Add(new wxTextCtrl(box, IdCentreY), 0, wxALL, 4);

    auto* rotation = new wxBoxSizer(wxHORIZONTAL);
    rotation->Add(new wxStaticText(this, wxID_ANY, "Rotation"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    rotation->Add(new wxTextCtrl(this, IdRotation));
    rotation->Add(new wxStaticText(this, wxID_ANY, "deg"), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 4);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(centre, 0, wxALL, 8);
    layout->Add(rotation, 0, wxLEFT | wxRIGHT, 8);
    auto* areaOnlyBox = new wxCheckBox(this, IdAreaOnly, "Selected Area Only");
    // Without a selected area the box stays visible but cannot be ticked.
    areaOnlyBox->Enable(hasSelectedArea);
    layout->Add(areaOnlyBox, 0, wxALL, 8);
    layout->Add(MakeBackupWarning(this), 0, wxLEFT | wxRIGHT, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    // Sizes the dialog to its contents, so it has to follow the last Add.
    SetSizerAndFit(layout);

    Bind(IdCentreX, centreX);
    Bind(IdCentreY, centreY);
    Bind(IdAreaOnly, areaOnly);
    Bind(IdRotation, degrees);
}
