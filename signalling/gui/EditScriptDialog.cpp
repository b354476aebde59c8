/*
 * Lays out a resizable script editor with OK and Cancel, whose unwrapped lines keep the script's
 * own line breaks visible.
 */
#include "signalling/gui/EditScriptDialog.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

dEditScript::dEditScript(wxWindow* parent)
    : ExchangeDialog(parent, wxID_ANY, "Script output", wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* edit = new wxTextCtrl(this, IdText, wxEmptyString, wxDefaultPosition, wxSize(360, 440),
                                wxTE_MULTILINE | wxTE_DONTWRAP);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(edit, 1, wxEXPAND | wxALL, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(layout);
    // Ties the edit field to the public member through which the caller passes the script in and
    // takes it back.
    Bind(IdText, text);
}
