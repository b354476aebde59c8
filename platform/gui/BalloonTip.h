#pragma once

#include <string>

class wxWindow;

namespace platform
{

// Shows a balloon with a bold title over its text, pointing at `x`, `y` in
// `over`'s client area, dark text on the pale yellow of a tool tip whatever
// the desktop's theme. It takes neither the mouse nor the keyboard: a click
// meant for what lies under the pointer still reaches `over`. It closes by
// itself after `milliseconds`, when another balloon shows, when it is
// clicked, or through CloseBalloonTip. Texts are Windows-1252.
void ShowBalloonTip(wxWindow& over, int x, int y, const std::string& title, const std::string& text,
                    int milliseconds);

// Closes the balloon that shows, if any; a window calls it on a left press.
void CloseBalloonTip();

// The balloon that shows, or null.
wxWindow* ShownBalloonTip();

} // namespace platform
