/*
 * Edits one route's timetable as free text, with the route shown above as a plain label. The edit
 * is tied to the public text member, while AutoFormat() works on what the edit holds at that
 * moment, including typing not yet stored.
 */
#include "trains/gui/TimeTableDialog.h"

#include "platform/gui/WxText.h"
#include "trains/TimetableAutoFormat.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
constexpr int TimeTableEditWidth = 360;
constexpr int TimeTableEditHeight = 240;
} // namespace

dTimeTable::dTimeTable(wxWindow* parent, const std::string& route, const std::string& text)
    : ExchangeDialog(parent, wxID_ANY, "Edit Timetable", wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      text(text)
{
    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    heading->Add(new wxStaticText(this, wxID_ANY, "Route:"), 0, wxRIGHT, 6);
    heading->Add(new wxStaticText(this, IdRoute, platform::ToWx(route)), 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IdAutoFormat, "AutoFormat"), 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddStretchSpacer();
    buttons->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(heading, 0, wxALL, 8);
    // Proportion 1 gives the edit all the extra height when the dialog is enlarged, and wxHSCROLL
    // keeps long lines unwrapped.
    column->Add(new wxTextCtrl(this, IdText, "", wxDefaultPosition,
                               wxSize(TimeTableEditWidth, TimeTableEditHeight), wxTE_MULTILINE | wxHSCROLL),
                1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    column->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);

    // Binds the member, not the constructor parameter of the same name, which is a reference to
    // the caller's string.
    Bind(IdText, this->text);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AutoFormat(); }, IdAutoFormat);
}

void dTimeTable::AutoFormat()
{
    auto* edit = static_cast<wxTextCtrl*>(FindWindow(IdText));
    // Replaces the edit's contents without sending a text event; the text member is not assigned
    // here.
    edit->ChangeValue(platform::ToWx(AutoFormatTimetable(platform::FromWx(edit->GetValue()))));
}
