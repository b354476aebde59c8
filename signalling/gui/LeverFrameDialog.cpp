/*
 * Builds the properties dialog, tying its text fields to the caller's variables. NewLeverFrame and
 * EditLeverFrameProperties fill those variables first, run the dialog and read them back after OK,
 * so they must outlive it.
 */
#include "signalling/gui/LeverFrameDialog.h"

#include "platform/core/Host.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dLeverFrame::dLeverFrame(wxWindow* parent, std::string& name, int& levers, std::string& prefix)
    : ExchangeDialog(parent, wxID_ANY, "Lever frame properties")
{
    auto* fields = new wxFlexGridSizer(2, 6, 8);
    const auto field = [&](const char* label, int id)
    {
        fields->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTRE_VERTICAL);
        fields->Add(new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(200, -1)));
    };
    field("Name:", IdName);
    field("Number of Levers", IdLevers);
    field("Signal ID Prefix", IdPrefix);
    auto* remove = new wxButton(this, IdDelete, "Delete");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(remove);
    buttons->AddStretchSpacer();
    buttons->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL));
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(fields, 0, wxALL, 8);
    layout->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    Bind(IdName, name);
    Bind(IdLevers, levers, 0, MostLevers);
    Bind(IdPrefix, prefix);
    // Delete ends with the same wxID_OK as the OK button, so a caller must ask IsDeleted() before
    // it uses the fields; NewLeverFrame then makes no frame. An answer other than Yes leaves the
    // dialog open.
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (platform::ShowMessage("Delete frame:  are you sure?", platform::MessageButtons::YesNo,
                                  platform::MessageIcon::Question) != platform::MessageAnswer::Yes)
            return;
        deleted_ = true;
        EndModal(wxID_OK);
    });
}
