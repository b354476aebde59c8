/*
 * Asks for the line and the text of a register entry. dOperateFrame::OnNewEntry runs it and, after
 * OK, reads IsUp() and GetDescription() straight from the controls, so the dialog must still exist
 * then.
 */
#include "signalling/gui/NewRegisterEntryDialog.h"

#include "platform/core/Host.h"
#include "platform/gui/WxText.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dNewRegisterEntry::dNewRegisterEntry(wxWindow* parent)
    : ExchangeDialog(parent, wxID_ANY, "New Register Entry")
{
    // Neither line is chosen to begin with: the signalman must say which. A
    // group always holds one chosen button, so a hidden third one holds the
    // choice until then.
    up_ = new wxRadioButton(this, IdUp, "Up", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    // Without wxRB_GROUP this button and the hidden one join the group begun by "Up", so they must
    // be created straight after it.
    down_ = new wxRadioButton(this, IdDown, "Down");
    auto* neither = new wxRadioButton(this, wxID_ANY, wxEmptyString);
    neither->Hide();
    neither->SetValue(true);
    description_ = new wxTextCtrl(this, IdDescription, wxEmptyString, wxDefaultPosition, wxSize(260, -1));

    auto* lines = new wxBoxSizer(wxHORIZONTAL);
    lines->Add(up_, 0, wxRIGHT, 12);
    lines->Add(down_);
    auto* text = new wxBoxSizer(wxHORIZONTAL);
    text->Add(new wxStaticText(this, wxID_ANY, "Description"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    text->Add(description_, 1);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(lines, 0, wxALL, 8);
    layout->Add(text, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);
}

// OK runs this, and returning false keeps the dialog open. The check comes first, so the base
// class transfers nothing until a line is chosen.
bool dNewRegisterEntry::TransferDataFromWindow()
{
    if (!up_->GetValue() && !down_->GetValue())
    {
        platform::ShowMessage("Please select up or down");
        return false;
    }
    return ExchangeDialog::TransferDataFromWindow();
}

bool dNewRegisterEntry::IsUp() const
{
    // False means down only after OK was accepted; before that it may also mean neither.
    return up_->GetValue();
}

std::string dNewRegisterEntry::GetDescription() const
{
    return platform::FromWx(description_->GetValue());
}
