/*
 * Builds the dialog in its constructor: a two-column grid with the folder and name, a multi-line
 * components box below it, and a tie from each control to the string field it edits. The folder
 * box is read-only, so only the name and components can be typed.
 */
#include "editor/gui/NewModelDialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dNewModel::dNewModel(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Insert New Model")
{
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Folder"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(
        new wxTextCtrl(this, IdFolder, wxEmptyString, wxDefaultPosition, wxSize(320, -1), wxTE_READONLY), 1,
        wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Name"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, IdName), 1, wxEXPAND);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(grid, 0, wxEXPAND | wxALL, 8);
    layout->Add(new wxStaticText(this, wxID_ANY, "Submodels / Components:"), 0, wxLEFT | wxRIGHT, 8);
    layout->Add(
        new wxTextCtrl(this, IdComponents, wxEmptyString, wxDefaultPosition, wxSize(-1, 120), wxTE_MULTILINE),
        1, wxEXPAND | wxALL, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    Bind(IdFolder, folder);
    Bind(IdName, name);
    Bind(IdComponents, components);
    // This event comes when the dialog opens, so it sees a componentsAllowed set after
    // construction. Skip() passes it on to the toolkit's own handler, which fills the controls.
    Bind(wxEVT_INIT_DIALOG,
         [this](wxInitDialogEvent& event)
         {
             event.Skip();
             FindWindow(IdComponents)->Enable(componentsAllowed);
         });
}
