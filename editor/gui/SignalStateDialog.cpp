/*
 * Builds two columns of check boxes with the same row labels, one for this signal and one for the
 * next, and ties each box to its flag in `aspects`. A tick makes the parent window repaint.
 */
#include "editor/gui/SignalStateDialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace
{

// The order must match both id lists and the flag arrays, since one row number indexes them all.
const char* const RowLabels[SignalAspects::Rows] = {"On",       "Caution",  "Caution 2", "Shunt",
                                                    "No Route", "Junction", "Junction 2"};

} // namespace

dSigCon::dSigCon(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Signal State")
{
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    // Makes one titled column and returns its box, so that a caller can add more below the shared
    // rows.
    const auto group = [&](const char* title, const int(&ids)[SignalAspects::Rows]) -> wxStaticBoxSizer*
    {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, title);
        for (int row = 0; row < SignalAspects::Rows; ++row)
            box->Add(new wxCheckBox(box->GetStaticBox(), ids[row], RowLabels[row]), 0, wxALL, 3);
        columns->Add(box, 0, wxALL, 6);
        return box;
    };
    wxStaticBoxSizer* thisSignal = group("This Signal", ThisSignalIds);
    // Belongs to this signal alone, so it stands outside the shared rows.
    thisSignal->Add(new wxCheckBox(thisSignal->GetStaticBox(), IdPermissive, "Permissive"), 0, wxALL, 3);
    group("Next Signal", NextSignalIds);
    SetSizerAndFit(columns);

    for (int row = 0; row < SignalAspects::Rows; ++row)
    {
        Bind(ThisSignalIds[row], aspects.thisSignal[static_cast<std::size_t>(row)]);
        Bind(NextSignalIds[row], aspects.nextSignal[static_cast<std::size_t>(row)]);
    }
    Bind(IdPermissive, aspects.permissive);
    // Every tick shows the signal's new aspect.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { GetParent()->Refresh(false); });
    // The toolkit's own close handling would only hide a modeless dialog; Destroy() gets it
    // deleted.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}
