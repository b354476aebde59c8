/*
 * Builds one horizontal row of text boxes, each after its label, and leaves the finished sizer to
 * the caller to place.
 */
#include "editor/gui/FieldRows.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxSizer* MakeFieldRow(wxWindow* parent, std::initializer_list<LabelledField> fields, int width)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const LabelledField& field : fields)
    {
        // An empty label adds no static text, so its box stands directly after the one before.
        if (field.label[0] != '\0')
        {
            row->Add(new wxStaticText(parent, wxID_ANY, field.label), 0,
                     wxALIGN_CENTRE_VERTICAL | wxLEFT | wxRIGHT, 4);
        }
        row->Add(new wxTextCtrl(parent, field.id, wxEmptyString, wxDefaultPosition, wxSize(width, -1)), 0,
                 wxALIGN_CENTRE_VERTICAL | wxALL, 2);
    }
    return row;
}
