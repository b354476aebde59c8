#pragma once

#include "platform/gui/ModalRunner.h"

#include <wx/image.h>
#include <wx/toplevel.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform
{

// The first window of the kind that is shown and not being deleted.
template <typename Window> Window* ShownWindowOf()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (auto* shown = dynamic_cast<Window*>(window);
            shown && shown->IsShown() && !shown->IsBeingDeleted())
            return shown;
    }
    return nullptr;
}

// Lets the display server carry out what the toolkit has asked of it so far
// and the toolkit take in what the server reported: windows stand where the
// server has put them. As it shows a window the toolkit may report a place
// the window never takes.
void SyncWithDisplayServer();

// What the display server shows in that area of the screen, as a person
// would see it there; an empty image where the area cannot be read.
wxImage ImageOnScreen(const wxRect& area);

// The window lies wholly in its display's work area (under a window manager,
// with the frame the manager puts round it), as large as its controls need
// and wide enough for its title, with every button and tool bar a person can
// see inside it. Failures name the window by its title.
void ExpectWhollyOnDisplay(wxTopLevelWindow& window);

// Every caption a person can see in the window (labels, buttons, check and
// radio boxes) is as wide as its text needs: none shows cut. Failures name
// the caption.
void ExpectCaptionsWhole(const wxWindow& window);

// Every text box a person can see in the window is wide enough to show the
// whole of the text it holds. Failures name the text.
void ExpectTextsWhole(const wxWindow& window);

// Runs `open`, which shows a modal dialog the toolkit draws itself (a file
// chooser) titled `title` as the person at the screen would see it, without
// a driver; once the display server shows it (under a window manager, framed),
// cancels it. Where it stood on the screen, in its frame; none where no such
// dialog showed.
std::optional<wxRect> ToolkitDialogShownBy(const std::string& title, const std::function<void()>& open);

// A driver for the modal dialogs that checks each with ExpectWhollyOnDisplay,
// adds its title to `titles` and cancels it.
ModalDriver CheckOnDisplayAndCancel(std::vector<std::string>& titles);

} // namespace platform
