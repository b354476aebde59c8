#pragma once

#include <wx/toolbar.h>

class wxTextCtrl;

// The main tool bar, ending in the quick converter: what is typed in the
// feet-and-inches box shows in centimetres in the other, and the reverse.
class CEditToolBar : public wxToolBar
{
public:
    static constexpr int FeetInchesId = 1070;
    static constexpr int CentimetresId = 1071;

    explicit CEditToolBar(wxWindow* parent);

    wxTextCtrl* FeetInches() const { return feetInches_; }
    wxTextCtrl* Centimetres() const { return centimetres_; }

private:
    wxTextCtrl* feetInches_;
    wxTextCtrl* centimetres_;
};
