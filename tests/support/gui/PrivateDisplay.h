#pragma once

#include <wx/gdicmn.h>

#include <optional>
#include <string>
#include <vector>

namespace platform
{

// Some tests need an X server of their own:
// - tests of what only a window manager does (the stacking of windows, the
//   frames it adds to them, moving a window by its caption) run with a
//   window manager (openbox) on it;
// - tests of where the keys go run on a bare one: on the display the whole
//   suite shares, the windows of the other test programs take the keyboard
//   at any moment.
// The toolkit opens one display for the whole process, so such a test runs
// itself again in a child process on that server:
//
//     if (!OnPrivateDisplay())
//         return RunOnPrivateDisplay(PrivateDisplay::WithWindowManager);
//     ... the test itself ...
//
// The child's failures fail the test. Where no server or window manager can
// be started, the test is skipped, saying why.
enum class PrivateDisplay
{
    Bare,
    WithWindowManager,
};
bool OnPrivateDisplay();
void RunOnPrivateDisplay(PrivateDisplay kind, wxSize screen = wxSize(1280, 800));

// On a private display: runs the program (looked up on the PATH) with these
// arguments on it and waits until it ends, while the toolkit handles
// nothing: as the program under test would, busy with something else. What
// the program does to the display meanwhile reaches the toolkit only once it
// looks again. The program's exit status; none where it could not be
// started or did not end.
std::optional<int> RunWhileBusy(const std::vector<std::string>& command);

// Whether a window manager has taken over the toolkit's display.
bool UnderWindowManager();

// Under a window manager: shows a window until the manager has framed it,
// so that the toolkit knows the size of the frames before the test's own
// windows show. A main window with a menu bar shown first is laid out at no
// size for a moment while the toolkit waits to learn its frame, which GTK
// reports as a critical. Elsewhere it does nothing.
void LearnWindowFrames();

// On the window manager's display: a desktop panel along the foot of the
// screen, as high as asked, which the manager keeps windows off: the
// display's work area ends above it. It stays while the object lives.
class FootPanel
{
public:
    explicit FootPanel(int height);
    ~FootPanel();
    FootPanel(const FootPanel&) = delete;
    FootPanel& operator=(const FootPanel&) = delete;

private:
    // The X window, kept as Xlib's type is, without its header.
    unsigned long window_ = 0;
};

// On the window manager's display: the titles of the windows it manages,
// from the bottom of its stacking order to the top.
std::vector<std::string> StackedWindowTitles();

// On the window manager's display: the title of the window it made active,
// empty for none.
std::string ActiveWindowTitle();

// Where the window of that title stands on the screen as the server has it
// (the toolkit may tell a place asked for and not yet taken): under a window
// manager, with the caption and borders the manager put around it, none
// while the manager does not manage it yet; on a bare display, the window
// alone, none while it is not mapped.
struct FramedWindow
{
    wxRect client;
    wxRect frame;
};
std::optional<FramedWindow> FramedWindowTitled(const std::string& title);

} // namespace platform
