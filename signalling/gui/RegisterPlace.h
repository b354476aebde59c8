#pragma once

#include <wx/gdicmn.h>

#include <optional>
#include <vector>

// What the register keeps clear of while the view shows the box, in points
// of the screen.
struct RegisterSurroundings
{
    // The display's work area.
    wxRect area;
    // The menus and tool bars over the view: the command to leave the frame
    // stays in reach.
    wxRect bars;
    // The view's window.
    wxRect view;
    // Where the levers and instruments are clicked.
    std::vector<wxPoint> clickPoints;
    // The tops of the instruments' faces.
    std::vector<wxPoint> faceTops;
};

// Where a click still reaches a lever or instrument from its point.
inline constexpr int RegisterPointReach = 20;

// The place for the register standing at `window`: the nearest on the display
// clear of the bars, of the whole levers and instruments (from the points
// where they are clicked and the instruments' faces down to the foot of the
// view, where the view shows the rest of them); where there is no such
// place, clear of the points and the faces, else of the points at least. A register too tall for a place is made lower, down to
// `leastHeight`. None where the display has no place even for that.
std::optional<wxRect> PlaceRegister(const wxRect& window, int leastHeight, const RegisterSurroundings& around);
