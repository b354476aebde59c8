/*
 * Asks for the limits of an area of the layout and has the open document save it. The dialog works
 * on its own copy of the fields, each bound to one edit. The document's handler starts it with
 * fields made from the view's selected area, or from none, and passes the dialog's copy to
 * SaveArea only when it is closed with OK.
 */
#include "app/gui/AreaSelectDialog.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "platform/gui/ModalRunner.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <optional>

namespace
{

// A label above its edit.
wxSizer* LabelledEdit(wxWindow* parent, const wxString& label, int id)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTRE_HORIZONTAL);
    column->Add(new wxTextCtrl(parent, id), 0, wxALL, 2);
    return column;
}

} // namespace

dAreaSelect::dAreaSelect(wxWindow* parent, const SaveAreaFields& area)
    : ExchangeDialog(parent, wxID_ANY, "Dialog"), area_(area)
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Area");
    wxWindow* box = group->GetStaticBox();
    // The grid fills its cells row by row from the left, so the order of the calls is the layout:
    // the spacers hold the corners and the middle open, and without one each later edit would move
    // up a cell.
    auto* compass = new wxGridSizer(3, 3, 4, 4);
    compass->AddStretchSpacer();
    compass->Add(LabelledEdit(box, "Y max", IdYMax));
    compass->AddStretchSpacer();
    compass->Add(LabelledEdit(box, "X min", IdXMin));
    compass->AddStretchSpacer();
    compass->Add(LabelledEdit(box, "X max", IdXMax));
    compass->AddStretchSpacer();
    compass->Add(LabelledEdit(box, "Y min", IdYMin));
    compass->AddStretchSpacer();
    group->Add(compass, 0, wxALL, 4);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(group, 0, wxALL, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    Bind(IdXMin, area_.xMin);
    Bind(IdYMin, area_.yMin);
    Bind(IdXMax, area_.xMax);
    Bind(IdYMax, area_.yMax);
}

void cTrackDoc::OnSaveArea()
{
    std::optional<SelectedArea> selected;
    if (const LayoutView* view = GetTrackView())
    {
        if (const std::optional<std::array<float, 4>> corners = view->GetSelectedArea())
        {
            // The view gives both x before both y, while SelectedArea takes its corners point by
            // point: {10, 50, 20, 80} becomes {10, 20, 50, 80}.
            const auto [x1, x2, y1, y2] = *corners;
            selected = SelectedArea{x1, y1, x2, y2};
        }
    }
    dAreaSelect dialog(wxTheApp->GetTopWindow(), InitialSaveAreaFields(selected));
    if (platform::RunModal(dialog) == wxID_OK)
    {
        SaveArea(dialog.GetArea());
    }
}
