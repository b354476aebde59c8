/*
 * Edits one line of text in a modal dialog and gives a cell's label its way in and out. The caller
 * fills the public fields, the base class carries them to and from the bound controls, and the
 * caller reads them back after OK. The two size boxes exclude each other through their click
 * handlers.
 */
#include "network/gui/EditTextDialog.h"

#include "app/Cell.h"
#include "platform/gui/DialogUnits.h"
#include "platform/gui/ModalRunner.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace
{

wxCheckBox& CheckBox(wxWindow& dialog, int id)
{
    return *static_cast<wxCheckBox*>(dialog.FindWindow(id));
}

} // namespace

dEditText::dEditText(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Edit Text")
{
    auto* edit = new wxTextCtrl(this, IdText);
    edit->SetMinSize(wxSize(platform::DialogUnitsToPixels(*this, wxSize(170, 0)).GetWidth(), -1));
    auto* sizes = new wxBoxSizer(wxHORIZONTAL);
    sizes->Add(new wxCheckBox(this, IdSmall, "Small"), 0, wxRIGHT, 12);
    sizes->Add(new wxCheckBox(this, IdLarge, "Large"));

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(edit, 0, wxEXPAND | wxALL, 8);
    layout->Add(sizes, 0, wxLEFT | wxRIGHT, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);
    // Typing goes into the text at once, not to a button or the view.
    edit->SetFocus();

    Bind(IdText, text);
    Bind(IdSmall, small);
    Bind(IdLarge, large);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSmall(); }, IdSmall);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnLarge(); }, IdLarge);
}

bool dEditText::TransferDataToWindow()
{
    // The caller sets sizeChoiceEnabled after construction, so the boxes are enabled or greyed
    // here and not in the constructor.
    CheckBox(*this, IdSmall).Enable(sizeChoiceEnabled);
    CheckBox(*this, IdLarge).Enable(sizeChoiceEnabled);
    return ExchangeDialog::TransferDataToWindow();
}

void dEditText::OnSmall()
{
    if (CheckBox(*this, IdSmall).IsChecked())
    {
        // SetValue sends no checkbox event, so the two handlers cannot set each other off.
        // Unticking a box leaves both clear.
        CheckBox(*this, IdLarge).SetValue(false);
    }
}

void dEditText::OnLarge()
{
    if (CheckBox(*this, IdLarge).IsChecked())
    {
        CheckBox(*this, IdSmall).SetValue(false);
    }
}

void cCell::EditLabel(wxWindow* parent)
{
    // sizeChoiceEnabled stays false here, so both size boxes are greyed and their values are not
    // read back.
    dEditText dialog(parent);
    dialog.text = GetLabel();
    if (platform::RunModal(dialog) != wxID_OK)
    {
        return;
    }
    SetLabel(dialog.text);
}
