/*
 * Builds the dialog that lists the document's panels by name and keeps the chosen name for the
 * caller.
 */
#include "signalling/gui/SigPanelOpen.h"

#include "app/TrackDoc.h"
#include "platform/gui/WxText.h"
#include "signalling/Panel.h"

#include <wx/choice.h>
#include <wx/sizer.h>

dSigPanelOpen::dSigPanelOpen(wxWindow* parent, const cTrackDoc& document)
    : ExchangeDialog(parent, wxID_ANY, "Open Panel")
{
    wxArrayString names;
    for (const cPanel* panel = document.GetFirstPanel(); panel; panel = panel->GetNext())
    {
        // Transient panels are not offered.
        if (!panel->IsTransient())
            names.Add(platform::ToWx(panel->GetName()));
    }
    names.Sort();
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(new wxChoice(this, IdPanels, wxDefaultPosition, wxSize(240, -1), names), 0, wxEXPAND | wxALL,
                8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    // Sorting breaks the link between list index and document order, so the choice is kept as
    // text.
    BindSelectedText(IdPanels, chosen_);
}
