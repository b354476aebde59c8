/*
 * Asks for a signal type and a spacing, keeping both in public fields that are bound to the text
 * controls. The type can be typed or chosen in a picker, which is the only use made here of the
 * view. The caller should read the fields only after the dialog ends with wxID_OK.
 */
#include "signalling/gui/QuickSigDialog.h"

#include "library/gui/TypePickers.h"
#include "platform/gui/ModalRunner.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dQuickSig::dQuickSig(wxWindow* parent, CTrackView* view) : ExchangeDialog(parent, wxID_ANY, "Signal"), view_(view)
{
    auto* type = new wxBoxSizer(wxHORIZONTAL);
    type->Add(new wxTextCtrl(this, IdTypeName, wxEmptyString, wxDefaultPosition, wxSize(200, -1)), 1);
    type->Add(new wxButton(this, IdType, "Type"), 0, wxLEFT, 6);
    auto* spacingRow = new wxBoxSizer(wxHORIZONTAL);
    spacingRow->Add(new wxStaticText(this, wxID_ANY, "Sig Spacing"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    spacingRow->Add(new wxTextCtrl(this, IdSpacing, wxEmptyString, wxDefaultPosition, wxSize(100, -1)));
    spacingRow->Add(new wxStaticText(this, wxID_ANY, "metres"), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IdOk, "OK"));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 6);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(type, 0, wxEXPAND | wxALL, 8);
    layout->Add(spacingRow, 0, wxLEFT | wxRIGHT, 8);
    layout->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(layout);

    Bind(IdTypeName, typeName);
    Bind(IdSpacing, spacing);
    // "OK" has an id of its own; it ends the dialog as OK does.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            // Input that fails validation or transfer keeps the dialog open.
            if (Validate() && TransferDataFromWindow())
                EndModal(wxID_OK);
        },
        IdOk);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            // Saves what has been typed before the picker runs. The transfer back below rewrites
            // both controls, so a spacing just typed as 150 would otherwise revert to the field's
            // older value.
            if (!TransferDataFromWindow())
                return;
            dSignalType picker(this, view_);
            picker.selection = typeName;
            // Cancelling the picker keeps the type as typed.
            if (platform::RunModal(picker) == wxID_OK)
                typeName = picker.selection;
            TransferDataToWindow();
        },
        IdType);
}
