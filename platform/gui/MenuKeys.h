#pragma once

class wxFrame;
class wxKeyEvent;
class wxWindow;

namespace platform
{

// Runs the command of `frame`'s menus whose key `key` is, as pressing it in
// the frame would: the item's own key or one of its extra keys, with the
// same Ctrl, Alt and Shift. Whether a command ran: an item its menu
// disables is not run and leaves the key to the window that has the
// keyboard. A standard item that names no key of its own has the toolkit's
// standard key only in its own frame: name it.
bool RunMenuCommandForKey(wxFrame& frame, const wxKeyEvent& key);

// Whether `focus` is a text box and `key` one it edits or moves by (typing,
// deleting, the arrows, and with Ctrl select all, cut, copy, paste, undo
// and the word moves), which it takes before any menu does.
bool TextBoxTakesKey(const wxWindow* focus, const wxKeyEvent& key);

} // namespace platform
