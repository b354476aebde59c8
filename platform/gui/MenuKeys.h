#pragma once

class wxFrame;
class wxKeyEvent;

namespace platform
{

// Runs the command of `frame`'s menus whose key `key` is, as pressing it in
// the frame would: the item's own key or one of its extra keys, with the
// same Ctrl, Alt and Shift. An item its menu disables is not run. Whether
// a menu item had that key. A standard item that names no key of its own
// has the toolkit's standard key only in its own frame: name it.
bool RunMenuCommandForKey(wxFrame& frame, const wxKeyEvent& key);

} // namespace platform
