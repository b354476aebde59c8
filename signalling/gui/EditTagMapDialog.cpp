/*
 * Edits a signal's tag mapping as plain multi-line text, with cSignal::EditTagMapping running the
 * dialog on a copy.
 */
#include "signalling/gui/EditTagMapDialog.h"

#include "app/TrackDoc.h"
#include "platform/gui/ModalRunner.h"
#include "signalling/Signal.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

dEditTagMap::dEditTagMap(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Edit Tag mapping")
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(new wxTextCtrl(this, IdMapping, wxEmptyString, wxDefaultPosition, wxSize(320, 200), wxTE_MULTILINE),
                1, wxEXPAND | wxALL, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(layout);
    Bind(IdMapping, mapping);
}

void cSignal::EditTagMapping(wxWindow* parent)
{
    dEditTagMap editor(parent);
    editor.mapping = tagMapping_;
    // Cancel and an unchanged text both end here, so the document is marked modified only for a
    // real change.
    if (platform::RunModal(editor) != wxID_OK || editor.mapping == tagMapping_)
        return;
    tagMapping_ = editor.mapping;
    // A signal without a document still takes the new mapping.
    if (document_ != nullptr)
        document_->SetModifiedFlag();
}
