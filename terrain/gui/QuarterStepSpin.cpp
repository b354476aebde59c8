/*
 * Makes a spin button that serves only as a pair of arrows: its own position is compared with the
 * last one to find the direction, and the edit holds the number.
 */
#include "terrain/gui/QuarterStepSpin.h"

#include <wx/textctrl.h>

namespace
{

constexpr double SpinStep = 0.25;

} // namespace

wxSpinButton* MakeQuarterStepSpin(wxWindow& window, int editId, int spinId)
{
    auto* spin = new wxSpinButton(&window, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // The wide range leaves room for many steps either way from 0.
    spin->SetRange(-1000000, 1000000);
    int last = 0;
    spin->Bind(wxEVT_SPIN,
               [&window, editId, last](wxSpinEvent& event) mutable
               {
                   auto* edit = dynamic_cast<wxTextCtrl*>(window.FindWindow(editId));
                   double value = 0.0;
                   // Text that is no number is left alone; 1.5 becomes 1.75 or 1.25.
                   if (edit != nullptr && edit->GetValue().ToCDouble(&value))
                       edit->ChangeValue(wxString::FromCDouble(
                           value + (event.GetPosition() > last ? SpinStep : -SpinStep)));
                   last = event.GetPosition();
               });
    return spin;
}
