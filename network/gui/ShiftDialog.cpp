/*
 * Builds the "Shift & Scale Layout" dialog, with one row of factor and offset per axis, and binds
 * the fields to the dialog's public members. The values are only collected here, not applied to a
 * layout.
 */
#include "network/gui/ShiftDialog.h"

#include "network/gui/BackupWarning.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dShift::dShift(wxWindow* parent, bool hasSelectedArea)
    : ExchangeDialog(parent, wxID_ANY, "Shift & Scale Layout")
{
    struct Axis
    {
        const char* name;
        const char* factor;
        int scaleId;
        int offsetId;
    };
    // Each row reads as a formula: entering 2 and 10 in the first one shows X=X*2+10.
    const Axis axes[] = {
        {"X (East/West)", "X=X*", IdScaleX, IdOffsetX},
        {"Y (North/South)", "Y=Y*", IdScaleY, IdOffsetY},
        {"Z (elevation)", "Z=Z*", IdScaleZ, IdOffsetZ},
    };
    // Five columns match the five Add calls in the loop below; a cell more or less there would
    // push all later rows out of line.
    auto* grid = new wxFlexGridSizer(5, 4, 6);
    for (const Axis& axis : axes)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, axis.name), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(new wxStaticText(this, wxID_ANY, axis.factor), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(new wxTextCtrl(this, axis.scaleId));
        grid->Add(new wxStaticText(this, wxID_ANY, "+"), 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(new wxTextCtrl(this, axis.offsetId));
    }
    auto* areaOnlyBox = new wxCheckBox(this, IdAreaOnly, "Selected Area Only");
    areaOnlyBox->Enable(hasSelectedArea);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(grid, 0, wxALL, 8);
    layout->Add(areaOnlyBox, 0, wxLEFT | wxRIGHT, 8);
    layout->Add(MakeBackupWarning(this), 0, wxALL, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    Bind(IdOffsetX, offsetX);
    Bind(IdOffsetY, offsetY);
    Bind(IdOffsetZ, offsetZ);
    Bind(IdScaleX, scaleX);
    Bind(IdScaleY, scaleY);
    Bind(IdScaleZ, scaleZ);
    Bind(IdAreaOnly, areaOnly);
}
