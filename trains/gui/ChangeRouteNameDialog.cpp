/*
 * Builds a two-row form with OK and Cancel, then ties its list and text box to the two string
 * members through their control ids.
 */
#include "trains/gui/ChangeRouteNameDialog.h"

#include "platform/gui/WxText.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dChangeRouteName::dChangeRouteName(wxWindow* parent, const std::vector<std::string>& routes)
    : ExchangeDialog(parent, wxID_ANY, "Change Route Name.")
{
    // The control sorts its entries itself, so an entry's index need not match its index in
    // `routes`; the choice is therefore tied to `oldName` by text.
    auto* names = new wxChoice(this, IdOldName, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
    for (const std::string& route : routes)
        names->Append(platform::ToWx(route));
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->Add(new wxStaticText(this, wxID_ANY, "Old name"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(names, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "New name"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, IdNewName), 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);

    BindSelectedText(IdOldName, oldName);
    Bind(IdNewName, newName);
}
