#pragma once

#include <wx/frame.h>

#include <array>
#include <string>

class cLeverFrame;
class cLeverStrip;
class LayoutView;
class wxButton;
class wxGrid;
class wxGridEvent;
class wxToggleButton;

// The window a signalman works a lever frame from: its levers and block
// instruments, the buttons to sign the box on and off and to look out of
// the box, and the train register with the down line on the left and the
// up line on the right. It shows the frame; the frame keeps everything.
class dOperateFrame : public wxFrame
{
public:
    dOperateFrame(wxWindow* parent, cLeverFrame& frame, LayoutView* view);

    // Shows the frame's levers, state and register again.
    void ShowFrame();
    void ShowLocked(int x, int y, const std::string& title, const std::string& expression);
    void CallAttention();
    // The frame is going: the window shows it no more and closes quietly.
    void Detach();

    cLeverStrip* GetStrip() const { return strip_; }
    wxGrid* GetGrid(int grid) const { return grids_[grid]; }
    wxToggleButton* GetSignOnButton() const { return signOn_; }

private:
    void OnClose(wxCloseEvent& event);
    void OnCellClick(wxGridEvent& event, int grid);
    void OnCellDoubleClick(wxGridEvent& event, int grid);
    void OnCellRightClick(wxGridEvent& event, int grid);
    void OnNewEntry();
    // Loads the frame's script, whose lever event runs as levers act.
    void OnLoadScript();
    void FillGrid(int grid);

    cLeverFrame& frame_;
    LayoutView* view_;
    cLeverStrip* strip_;
    wxToggleButton* signOn_;
    wxToggleButton* labelTips_;
    std::array<wxGrid*, 2> grids_{};
    bool detached_ = false;
};
