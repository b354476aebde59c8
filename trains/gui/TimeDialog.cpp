/*
 * Asks for a time of day in two digit-only edits and a check box, each tied to a public member of
 * the dialog. The constructor builds the controls and sets the accepted ranges; filling the window
 * then pads both numbers to two digits.
 */
#include "trains/gui/TimeDialog.h"

#include "platform/core/Strings.h"
#include "platform/gui/WxText.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace
{
constexpr int TimeDigits = 2;
constexpr int LastHour = 23;
constexpr int LastMinute = 59;
} // namespace

dTime::dTime(wxWindow* parent, int hour, int minute)
    : ExchangeDialog(parent, wxID_ANY, "Set Simulation Time"), hour(hour), minute(minute)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (int id : {IdHour, IdMinute})
    {
        auto* edit = new wxTextCtrl(this, id, "", wxDefaultPosition, wxDefaultSize, 0,
                                    wxTextValidator(wxFILTER_DIGITS));
        // The length limit alone would still let 99 through; the ranges given to Bind() below set
        // the real bounds.
        edit->SetMaxLength(TimeDigits);
        if (id == IdMinute)
            row->Add(new wxStaticText(this, wxID_ANY, ":"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
        row->Add(edit, 0);
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxALL, 8);
    column->Add(new wxCheckBox(this, IdAdjustTimetable, "Adjust Timetable times"), 0, wxLEFT | wxRIGHT, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);

    // A time of day: anything past 23:59 is refused.
    Bind(IdHour, this->hour, 0, LastHour);
    // Here this-> matters: the plain name is the constructor's parameter, which is gone once the
    // constructor returns.
    Bind(IdMinute, this->minute, 0, LastMinute);
    Bind(IdAdjustTimetable, adjustTimetable);
}

bool dTime::TransferDataToWindow()
{
    if (!ExchangeDialog::TransferDataToWindow())
        return false;
    // Runs after the base class has filled the edits, so the padded text is what remains: 7
    // becomes "07".
    static_cast<wxTextCtrl*>(FindWindow(IdHour))->ChangeValue(platform::ToWx(platform::Format("%02d", hour)));
    static_cast<wxTextCtrl*>(FindWindow(IdMinute))->ChangeValue(platform::ToWx(platform::Format("%02d", minute)));
    return true;
}
