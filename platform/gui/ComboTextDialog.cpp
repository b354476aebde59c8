#include "platform/gui/ComboTextDialog.h"

#include "platform/gui/WxText.h"

#include <wx/combobox.h>
#include <wx/sizer.h>

namespace platform
{
namespace
{
constexpr int ComboWidth = 220;
} // namespace

ComboTextDialog::ComboTextDialog(wxWindow* parent, const std::string& caption, int comboId,
                                 const std::vector<std::string>& items, bool sorted)
    : ExchangeDialog(parent, wxID_ANY, ToWx(caption))
{
    wxArrayString choices;
    for (const std::string& item : items)
        choices.Add(ToWx(item));
    auto* combo = new wxComboBox(this, comboId, wxString(), wxDefaultPosition, wxSize(ComboWidth, -1),
                                 choices, wxCB_DROPDOWN | (sorted ? wxCB_SORT : 0));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(combo, 0, wxEXPAND | wxALL, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(column);
    combo->SetFocus();
    // An item picked from the list with the mouse leaves the keys with the
    // list's button, where Enter would open the list again: they go back to
    // the text, where Enter presses OK.
    combo->Bind(wxEVT_COMBOBOX_CLOSEUP,
                [combo](wxCommandEvent& event)
                {
                    combo->SetFocus();
                    event.Skip();
                });
    Bind(comboId, text);
}

} // namespace platform
