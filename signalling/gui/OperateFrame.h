#pragma once

#include "signalling/WindowShrink.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <array>
#include <memory>
#include <string>

class cLeverFrame;
class cLeverStrip;
class LayoutView;
class wxButton;
class wxGrid;
class wxGridEvent;
class wxMenu;
class wxSizer;
class wxToolBar;

// The window a signalman works a lever frame from: its levers and block
// instruments, the buttons to sign the box on and off and to look out of
// the box, and the train register with the down line on the left and the
// up line on the right. It shows the frame; the frame keeps everything.
class dOperateFrame : public wxFrame
{
public:
    // The tool bar: signing on and off, the three views out of the box, a
    // register entry of the signalman's own and the levers' label tips.
    static constexpr int IdSignOn = 33281;
    static constexpr int IdViewMode1 = 33287;
    static constexpr int IdViewMode2 = 33285;
    static constexpr int IdViewMode3 = 33286;
    static constexpr int IdNewEntry = 33299;
    static constexpr int IdLabelTips = 33302;
    // The menu of a register row: instructions to its train. Menu ids stay
    // below 32767, so they keep their numbers less this shift.
    static constexpr int MenuIdShift = 30000;
    static constexpr int IdPassAtDanger = 33291 - MenuIdShift;
    static constexpr int IdReverse = 33292 - MenuIdShift;
    // The height the window opens to as it takes the focus, unless it needs
    // more to show its tool bar and register (OpenedHeight).
    static constexpr int FocusedHeight = 250;

    dOperateFrame(wxWindow* parent, cLeverFrame& frame, LayoutView* view);

    // Shows the frame's levers, state and register again.
    void ShowFrame();
    void ShowLocked(int x, int y, const std::string& title, const std::string& expression);
    // A bell rang: the window opens again, in front of the view.
    void CallAttention();
    // Folds the window when the pointer has left it for long enough
    // (`leaving`), or opens it again.
    void AutoShrink(bool leaving);
    // The frame is going: the window shows it no more and closes quietly.
    void Detach();

    cLeverStrip* GetStrip() const { return strip_; }
    wxGrid* GetGrid(int grid) const { return grids_[grid]; }
    wxToolBar* GetTools() const { return tools_; }
    // A click on a tool of the tool bar.
    void OnTool(int id);
    // The menu a right click on a row of a register opens: its commands
    // instruct the row's train.
    std::unique_ptr<wxMenu> RowMenu(int grid, int row);
    // The least height of the window, its caption and borders included,
    // that shows its buttons, its whole tool bar and the register's
    // headings with their first rows; the strip of levers shows only in a
    // taller window.
    int LeastHeight() const;
    // The height the window opens to as it takes the focus.
    int OpenedHeight() const;

private:
    void OnClose(wxCloseEvent& event);
    void OnActivate(wxActivateEvent& event);
    // The keys go back to the view, whose keys run the layout and move the
    // camera, once a command or a click of the window is done.
    void GiveKeysToView();
    bool IsUnderPointer() const;
    // Folded (to `height`), the window opens again as the pointer comes over
    // it, its caption and borders included: they are the window manager's,
    // so the window hears of the pointer there only by looking where it is.
    void FollowPointerWhileFolded(int height);
    void SetHeight(int height);
    // The height the strip of levers takes, its border included.
    int StripHeight() const;
    // Shows the strip of levers where the window has room for it whole.
    void ShowStripWhereItFits();
    void OnCellClick(wxGridEvent& event, int grid);
    void OnCellDoubleClick(wxGridEvent& event, int grid);
    void OnCellRightClick(wxGridEvent& event, int grid);
    void OnInstruction(int id);
    void OnNewEntry();
    // Loads the frame's script, whose lever event runs as levers act.
    void OnLoadScript();
    void FillGrid(int grid);

    cLeverFrame& frame_;
    LayoutView* view_;
    cLeverStrip* strip_;
    wxToolBar* tools_;
    wxSizer* layout_;
    std::array<wxGrid*, 2> grids_{};
    // The train of the row whose menu was opened last.
    std::string selectedTrain_;
    bool detached_ = false;
    WindowShrink shrink_;
    wxTimer pointerWatch_;
};
