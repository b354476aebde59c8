#pragma once

#include "platform/gui/DockedToolBar.h"

class wxTextCtrl;

// The main tool bar, ending in the quick converter: what is typed in the
// feet-and-inches box shows in centimetres in the other, and the reverse.
// It docks on any edge of the frame or floats.
class CEditToolBar : public platform::DockedToolBar
{
public:
    static constexpr int FeetInchesId = 1070;
    static constexpr int CentimetresId = 1071;

    explicit CEditToolBar(wxWindow* frame);

    wxTextCtrl* FeetInches() const { return feetInches_; }
    wxTextCtrl* Centimetres() const { return centimetres_; }

private:
    wxTextCtrl* feetInches_;
    wxTextCtrl* centimetres_;
};
