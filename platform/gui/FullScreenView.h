#pragma once

#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <vector>

namespace platform
{

// A view shown full screen: its top-level window covers the screen and the
// view alone fills it. The window's menus, status bar and every tool bar,
// docked or floating, are hidden meanwhile; bars under a docking manager are
// hidden through it, so that laying the bars out again does not bring them
// back. Leaving full screen shows again what was shown before.
class FullScreenView
{
public:
    explicit FullScreenView(wxWindow& view) : view_(view) {}

    void Show(bool on);

private:
    wxWindow& view_;
    std::vector<wxWeakRef<wxWindow>> hiddenBesideView_;
    // The docking manager's panes, by name.
    std::vector<wxString> hiddenPanes_;
};

} // namespace platform
