#pragma once

#include <wx/frame.h>

#include <memory>

class cPanel;
class cPanelElement;
class wxMenu;

// The window of a signalling panel: draws the panel, sets routes by clicks
// in its normal view and offers dragging and a menu of editing commands in
// its edit mode. The panel owns it; closing it hands the panel's signals
// back to automatic working and forgets the window.
class dSigPanel final : public wxFrame
{
public:
    // Menu ids stay below the toolkit's limit of 32767: the design's numbers
    // less 20000.
    static constexpr int MenuIdShift = 20000;
    enum
    {
        IdDrawingArea = 1141,
        IdDelete = 32979 - MenuIdShift,
        IdImport = 33294 - MenuIdShift,
        IdExport = 33293 - MenuIdShift,
        IdClose = 32975 - MenuIdShift,
        IdAutomatic = 32984 - MenuIdShift,
        IdEditPanel = 33269 - MenuIdShift,
        IdOverlayBitmap = 33289 - MenuIdShift,
        IdEditScript = 33353 - MenuIdShift,
        IdExtendNode = 33274 - MenuIdShift,
        IdExtendToNext = 33311 - MenuIdShift,
        IdMergeCircuits = 33273 - MenuIdShift,
        IdDeleteNode = 33276 - MenuIdShift,
        IdInsertDescriptor = 33277 - MenuIdShift,
        IdInsertTextLabel = 33308 - MenuIdShift,
        IdInsertPlatform = 33309 - MenuIdShift,
        IdFringeSignal = 33310 - MenuIdShift,
    };

    dSigPanel(wxWindow* parent, cPanel& panel);
    ~dSigPanel() override;

    bool IsEditing() const { return editing_; }
    wxWindow* GetDrawingArea() const { return area_; }
    // The panel has let the window go; nothing may reach the panel now.
    void Detach() { panel_ = nullptr; }
    // Set while the window goes with its parent rather than at the panel's
    // word.
    bool IsGoingWithParent() const { return goingWithParent_; }

    // The mouse handlers, in the drawing area's pixels.
    void LeftDown(int x, int y);
    void MouseMove(int x, int y, bool dragging);
    void LeftUp();
    // Fills and answers the edit-mode popup for a right click at the point;
    // none outside edit mode.
    std::unique_ptr<wxMenu> PrepareContextMenu(int x, int y);
    // Runs a menu command as if chosen.
    void RunCommand(int id);

private:
    void CreateMenus();
    void UpdateMenus();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void AskTextLabel();

    cPanel* panel_;
    wxWindow* area_ = nullptr;
    bool paintedOnce_ = false;
    bool editing_ = false;
    cPanelElement* heldElement_ = nullptr;
    cPanelElement* contextElement_ = nullptr;
    cPanelElement* contextSignal_ = nullptr;
    cPanelElement* contextSection_ = nullptr;
    int previousX_ = 0;
    int previousY_ = 0;
    bool describerHit_ = false;
    int contextX_ = 0;
    int contextY_ = 0;
    bool goingWithParent_ = false;
};
