/*
 * Provides the dialog that the data exchange and modal runner tests fill, edit and save. The
 * constructor creates the controls first and then binds each to a public member, so a test can set
 * members before the transfer and read them after it. The accessors reach the controls by id, to
 * play the user's part. Tests rely on the starting values of the members and on the order of the
 * bindings.
 */
#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <string>

namespace platform
{

// A dialog with one control of each kind the data exchange binds.
class SampleDialog final : public ExchangeDialog
{
public:
    enum
    {
        IdName = 1001,
        IdCount,
        IdSpeed,
        IdLength,
        IdLevel,
        IdFlag,
        IdRadioA,
        IdRadioB,
        IdRadioC,
        IdList,
        IdListText,
        IdCombo,
    };

    std::string name = "Bridge";
    int count = 7;
    float speed = 0.1f;
    double length = 1.0 / 3.0;
    std::uint8_t level = 200;
    bool flag = true;
    int radio = 1;
    int listIndex = 2;
    std::string listText = "sig";
    std::string comboText = "Tunnel";

    SampleDialog() : ExchangeDialog(nullptr, wxID_ANY, "Sample")
    {
        for (int id : {IdName, IdCount, IdSpeed, IdLength, IdLevel})
        {
            new wxTextCtrl(this, id);
        }
        new wxCheckBox(this, IdFlag, "Flag");
        // wxRB_GROUP starts a new group, which B and C join because they follow without the flag.
        new wxRadioButton(this, IdRadioA, "A", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        new wxRadioButton(this, IdRadioB, "B");
        new wxRadioButton(this, IdRadioC, "C");
        const wxString items[] = {"Platform", "Signal box", "Signal post", "Water tower"};
        new wxListBox(this, IdList, wxDefaultPosition, wxDefaultSize, 4, items);
        new wxListBox(this, IdListText, wxDefaultPosition, wxDefaultSize, 4, items);
        new wxComboBox(this, IdCombo, wxString(), wxDefaultPosition, wxDefaultSize, 4, items);
        new wxButton(this, wxID_OK);
        new wxButton(this, wxID_CANCEL);

        // Saving follows this order and stops at the first refused entry, so a bad count leaves
        // speed and everything bound after it as it was.
        Bind(IdName, name, 10);
        Bind(IdCount, count, 0, 100);
        Bind(IdSpeed, speed, 0.0f, 200.0f);
        Bind(IdLength, length);
        Bind(IdLevel, level);
        Bind(IdFlag, flag);
        // Names only the first button of the group; radio holds the position in it, so 1 stands
        // for B.
        BindRadio(IdRadioA, radio);
        BindSelection(IdList, listIndex);
        BindSelectedText(IdListText, listText);
        BindSelectedText(IdCombo, comboText);
    }

    // The cast is unchecked and FindWindow gives null for an unknown id, so pass only the id of a
    // text control.
    wxTextCtrl& Text(int id) { return *static_cast<wxTextCtrl*>(FindWindow(id)); }
    wxCheckBox& Check() { return *static_cast<wxCheckBox*>(FindWindow(IdFlag)); }
    wxRadioButton& Radio(int id) { return *static_cast<wxRadioButton*>(FindWindow(id)); }
    wxListBox& List(int id) { return *static_cast<wxListBox*>(FindWindow(id)); }
    wxComboBox& Combo() { return *static_cast<wxComboBox*>(FindWindow(IdCombo)); }
};

} // namespace platform
