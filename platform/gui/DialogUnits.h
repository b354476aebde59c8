#pragma once

#include <wx/gdicmn.h>

class wxWindow;

namespace platform
{

// Layouts designed in dialog units (a quarter of the average character width
// across, an eighth of the character height down) in pixels for the window's
// font.
wxSize DialogUnitsToPixels(const wxWindow& window, const wxSize& units);

} // namespace platform
