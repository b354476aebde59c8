#pragma once

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>

#include <string>

namespace platform
{

// A tool bar of a frame's docking manager: the person docks it on any edge
// of the frame or floats it. Floating, it lives in a window of its own; its
// commands and the updates of its buttons still go to its frame.
class DockedToolBar : public wxAuiToolBar
{
public:
    explicit DockedToolBar(wxWindow* frame);

    // The bar's pane: named, captioned, dockable on every edge and floatable,
    // with no close button.
    wxAuiPaneInfo Pane(const std::string& name, const std::string& caption) const;
    // The buttons take their commands' states now rather than when the
    // program next idles.
    void UpdateButtons() { DoIdleUpdate(); }

protected:
    bool TryAfter(wxEvent& event) override;

private:
    wxWindow* frame_;
};

// The places of the tool bars of a docking manager's frame: each bar's
// edge, row and position or its floating window, kept in the program's
// settings (section "Toolbars", an entry named after each bar's pane).
// Restoring leaves each bar shown or hidden as it is, passes over a kept
// place that no frame can show (the bar keeps its own), and docks a bar
// whose floating window would lie off every display. A docked bar comes
// back wholly within its edge of the frame as it is now. The frame's manager
// is a BarDockingManager, which keeps the floating bars above the frame.
void RestoreToolBarPlaces(wxAuiManager& manager);
// The same for one bar, added after the others came back; the manager
// shows it at its next update.
void RestoreToolBarPlace(wxAuiManager& manager, wxAuiPaneInfo& pane);
void KeepToolBarPlaces(wxAuiManager& manager);

} // namespace platform
