/*
 * Copies a window's rectangle from the screen into a bitmap and writes it out as a PNG.
 */
#include "platform/gui/WindowScreenshot.h"

#include "platform/core/Host.h"
#include "platform/core/Strings.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/window.h>

namespace platform {

void SaveWindowScreenshot(wxWindow& window, const std::string& path)
{
    window.Raise();
    window.Update();
    const wxRect area = window.GetScreenRect();
    wxBitmap shot(area.GetSize());
    {
        // The memory DC has to release the bitmap before SaveFile uses it, so both DCs end with
        // this block.
        wxScreenDC screen;
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    }
    if (!shot.SaveFile(path, wxBITMAP_TYPE_PNG))
        ShowMessage("The screenshot could not be saved to " + FileNameInText(path));
}

} // namespace platform
