/*
 * One dialog serves two kinds of point: the constructor's flag picks the title and the labels,
 * while the same two fields fill x and y in both modes. Longitude stands in the first field, so a
 * caller that wants latitude first has to swap them.
 */
#include "terrain/gui/CoordDialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dCoord::dCoord(wxWindow* parent, bool latLong)
    : ExchangeDialog(parent, wxID_ANY,
                     latLong ? "Enter lat and long in degrees" : "Enter model coordinates (metres)"),
      latLongMode(latLong)
{
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->Add(new wxStaticText(this, IdXLabel, latLong ? "Lon E" : "X"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, IdX), 1, wxEXPAND);
    grid->Add(new wxStaticText(this, IdYLabel, latLong ? "Lat N" : "Y"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, IdY), 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);
    Bind(IdX, x);
    Bind(IdY, y);
}
