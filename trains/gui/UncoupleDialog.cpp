/*
 * Builds the box that asks where to split a train: the constructor lays the controls out in one
 * column, then ties them by their ids to the public members that hold the choices.
 */
#include "trains/gui/UncoupleDialog.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// More vehicles than any train holds.
constexpr int MostVehicles = 999;
} // namespace

dManualUncouple::dManualUncouple(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Uncouple")
{
    auto* number = new wxBoxSizer(wxHORIZONTAL);
    number->Add(new wxStaticText(this, wxID_ANY, "Uncouple"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    number->Add(new wxTextCtrl(this, IdCount), 0, wxRIGHT, 6);
    number->Add(new wxStaticText(this, wxID_ANY, "from front"), 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(number, 0, wxALL, 8);
    // wxRB_GROUP starts a new radio group and the next radio button joins it, so the front button
    // must be created first and the rear one right after.
    column->Add(new wxRadioButton(this, IdStayWithFront, "Stay with front portion", wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP),
                0, wxLEFT | wxRIGHT, 8);
    column->Add(new wxRadioButton(this, IdStayWithRear, "Stay with rear portion"), 0, wxALL, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);

    Bind(IdCount, count, 1, MostVehicles);
    BindRadio(IdStayWithFront, stayWith);
}
