#pragma once

class wxTopLevelWindow;

namespace platform
{

// Lets the display server carry out what the toolkit has asked of it so far
// and the toolkit take in what the server reported: windows stand where the
// server has put them. As it shows a window the toolkit may report a place
// the window never takes.
void SyncWithDisplayServer();

// The window lies wholly on its display, as large as its controls need and
// wide enough for its title, with every button and tool bar a person can see
// inside it. Failures name the window by its title.
void ExpectWhollyOnDisplay(wxTopLevelWindow& window);

} // namespace platform
