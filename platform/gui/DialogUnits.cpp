/*
 * Converts through the given window, so the result follows that window's font.
 */
#include "platform/gui/DialogUnits.h"

#include <wx/window.h>

namespace platform
{

wxSize DialogUnitsToPixels(const wxWindow& window, const wxSize& units)
{
    return window.ConvertDialogToPixels(units);
}

} // namespace platform
