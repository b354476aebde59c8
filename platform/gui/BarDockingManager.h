#pragma once

#include <wx/aui/framemanager.h>

#include <optional>

namespace platform
{

// The edge of a frame's client area that a bar dropped with the pointer at
// `pointer` (client coordinates) docks on: the nearest edge within
// `DockingReach` inside the area; none elsewhere, outside included.
std::optional<int> DockingEdgeAt(const wxSize& client, const wxPoint& pointer);

// Pulls the docked tool bars of `manager`'s frame back along their edges as
// far as they must go to lie wholly within them, bars after them in their
// row included; `dropped`, when given, stands in for its bar's pane at the
// place it is being docked. Whether any bar moved. A row longer than its
// edge starts at the edge's start.
bool KeepDockedBarsWithinEdges(wxAuiManager& manager, wxAuiPaneInfo* dropped = nullptr);

// The docking manager of a frame with tool bars.
//
// A bar dragged to any edge inside the frame docks there, where the
// toolkit's own manager docks a bar only with the pointer outside the edge
// (which a maximised frame has no room for).
//
// A floating bar's window stays above its frame. Its window is shown only
// once the frame is on the screen: mapped before it, as when the bars come
// back floating at start, a window manager would not keep it above the
// frame. A bar dropped however fast it was dragged, and however busy the
// program was meanwhile, docks or floats as its drop point says, and one
// left floating lies wholly on the display. A bar
// docked lies wholly within its edge, however near the edge's end it was
// dropped and however small the frame becomes.
class BarDockingManager : public wxAuiManager
{
public:
    // How far inside an edge a dropped bar docks on it: as far as the
    // toolkit's manager reaches outside it.
    static constexpr int DockingReach = 40;

    // The frame is managed from its making on, or from SetManagedWindow
    // before it is first shown.
    explicit BarDockingManager(wxWindow* frame = nullptr);

    wxAuiFloatingFrame* CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane) override;

    // Whether the frame has been shown on the screen. Until the window
    // manager has told the frame its borders, the frame reads as shown
    // already, but has not been put on the screen: a floating bar's window
    // put there first would stay below it.
    bool FrameOnScreen() const { return frameOnScreen_; }

protected:
    bool ProcessDockResult(wxAuiPaneInfo& target, const wxAuiPaneInfo& proposed) override;
    // Where the pointer is in the frame's client area.
    virtual wxPoint PointerInFrame() const;

private:
    void OnFrameShown(wxShowEvent& event);
    void OnFrameSized(wxSizeEvent& event);

    bool frameOnScreen_ = false;
};

} // namespace platform
