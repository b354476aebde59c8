/*
 * Builds a dialog with one multi-line text field, tied to the string changes, above OK and Cancel;
 * the scenery flag alters only the title.
 */
#include "trains/gui/GlobalStockChangeDialog.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace
{
constexpr int EditWidth = 320;
constexpr int EditHeight = 160;
} // namespace

dGlobalStockChange::dGlobalStockChange(wxWindow* parent, bool scenery)
    : ExchangeDialog(parent, wxID_ANY, scenery ? "Global scenery change" : "Global Stock Change")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxTextCtrl(this, IdChanges, "", wxDefaultPosition, wxSize(EditWidth, EditHeight),
                               wxTE_MULTILINE),
                1, wxEXPAND | wxALL, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);
    // The field must already exist under this id.
    Bind(IdChanges, changes);
}
