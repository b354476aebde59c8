/*
 * Builds one vertical slider per entry of a table, and copies positions between the sliders and
 * `values` through the same table. Moving a slider only asks the parent window to repaint. The new
 * position reaches `values` when TransferDataFromWindow() is called, so whoever draws the model
 * has to call that first.
 */
#include "editor/gui/PreviewSettingsDialog.h"

#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

namespace
{

// Ties a slider's control id and caption to the PreviewSliders field it edits. The member pointer
// lets one loop serve every row.
struct SliderRow
{
    int id;
    const char* label;
    int PreviewSliders::*value;
};

const SliderRow Rows[] = {
    {dPreCon::IdBogie, "Bogie", &PreviewSliders::bogie},
    {dPreCon::IdPan, "Pan", &PreviewSliders::pan},
    {dPreCon::IdDoor, "Door", &PreviewSliders::door},
};

} // namespace

dPreCon::dPreCon(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Preview Settings")
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const SliderRow& slider : Rows)
    {
        auto* column = new wxBoxSizer(wxVERTICAL);
        // Each slider runs from 0 to 100 and starts at 0 until TransferDataToWindow() sets it.
        column->Add(
            new wxSlider(this, slider.id, 0, 0, 100, wxDefaultPosition, wxSize(-1, 140), wxSL_VERTICAL), 1,
            wxALIGN_CENTER_HORIZONTAL);
        column->Add(new wxStaticText(this, wxID_ANY, slider.label), 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 4);
        row->Add(column, 0, wxALL, 8);
    }
    SetSizerAndFit(row);

    // Every move of a slider shows the model moved.
    Bind(wxEVT_SCROLL_CHANGED,
         [this](wxScrollEvent& event)
         {
             GetParent()->Refresh(false);
             event.Skip();
         });
    // Sent repeatedly while the thumb is dragged, so the picture follows the mouse and not just
    // the final position.
    Bind(wxEVT_SCROLL_THUMBTRACK,
         [this](wxScrollEvent& event)
         {
             GetParent()->Refresh(false);
             event.Skip();
         });
    // Closed by its own button it goes as when its command closes it.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

bool dPreCon::TransferDataToWindow()
{
    for (const SliderRow& slider : Rows)
        if (auto* control = dynamic_cast<wxSlider*>(FindWindow(slider.id)))
            control->SetValue(values.*slider.value);
    return true;
}

bool dPreCon::TransferDataFromWindow()
{
    // A row whose slider is not found is passed over and its field keeps its old value.
    for (const SliderRow& slider : Rows)
        if (auto* control = dynamic_cast<wxSlider*>(FindWindow(slider.id)))
            values.*slider.value = control->GetValue();
    return true;
}
