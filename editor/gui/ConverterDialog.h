#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

class wxComboBox;
class wxTextCtrl;

// The conversion calculator: a length typed in feet and inches, centimetres
// or metres, converted while it is typed. Modeless; its owner opens and
// closes it.
class dConverter : public wxDialog
{
public:
    static constexpr int ConversionId = 1062;
    static constexpr int InputId = 1001;
    static constexpr int ResultId = 1008;

    explicit dConverter(wxWindow* parent);

    // Converts the input by the conversion named; a name that is none of
    // the four leaves the result as it is.
    void ConvertUnits();

    wxComboBox* Conversion() const { return conversion_; }
    wxTextCtrl* Input() const { return input_; }
    wxTextCtrl* Result() const { return result_; }

private:
    wxComboBox* conversion_;
    wxTextCtrl* input_;
    wxTextCtrl* result_;
    wxTimer timer_;
};
