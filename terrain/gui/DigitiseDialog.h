#pragma once

#include "render/DigitiserWindow.h"
#include "terrain/Digitiser.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <array>

class CTrackView;
class wxMenuBar;
class wxPanel;
class wxScrollBar;
class wxScrollEvent;
class wxTextCtrl;
class wxToolBar;

// "Digitise Map": a scanned map or a session of map tiles beside the 3D
// view, tied to layout metres by two datum points, over which lines are
// traced with the mouse and committed as ground, coastline, trees, an
// elevation import or track. The layout's track, user terrain points and
// the view's centre can be shown over the map.
class dDigitise final : public wxFrame, public DigitiserWindow
{
public:
    enum
    {
        IdArea = 1178,
        IdHorizontal = 1171,
        IdVertical = 1046,
        IdToolText = 1175,
        IdPrompt = 1176,
        IdCursor = 1177,
    };

    explicit dDigitise(CTrackView& view);
    ~dDigitise() override;

    // A command of the menu, tool bar or context menu by its number.
    void RunCommand(int command);
    // Button and menu states, then the three text fields.
    void UpdateToolbar();
    // A left click, a mouse move and a right click at a map-area pixel.
    void ClickAt(float px, float py);
    void MoveAt(float px, float py);
    // The point a right click remembers for "Goto"; false uncalibrated.
    bool RememberGotoPoint(float px, float py);
    // The picture the map area shows now, drawn anew.
    wxImage DrawPicture();

    Digitiser& GetDigitiser() { return digitiser_; }
    wxToolBar* GetToolBar() const { return toolbar_; }
    // The window id a command goes by.
    static int WindowId(int command);

private:
    void CreateMenus();
    void CreateToolbar();
    void LayOut();
    void ApplyBars(const Digitiser::Bars& bars);
    void OnScroll(wxScrollEvent& event, bool horizontal);
    void RedrawMap(bool erase = false);
    void RedrawBoth();
    void ToggleLineTool(DigitiserTool tool);
    void ToggleCoastline();
    void ToggleFixedElevation();
    void ClickDatum(float px, float py);
    void ClickGeoPoint(float px, float py);
    void ClickSpotHeight(float x, float y);
    void ClickText(float x, float y);
    void Commit();
    void OpenMap();
    void SaveSession();
    void LoadSession();
    void LoadDgtsSession(const std::string& path);
    // Redraws while the view's centre shows and has moved, or the map still
    // drifts after it.
    void OnFollowTimer();

    CTrackView& view_;
    Digitiser digitiser_;
    wxPanel* panel_;
    wxWindow* area_;
    wxScrollBar* horizontal_;
    wxScrollBar* vertical_;
    wxTextCtrl* toolText_;
    wxTextCtrl* prompt_;
    wxTextCtrl* cursor_;
    wxToolBar* toolbar_ = nullptr;
    wxMenuBar* menus_ = nullptr;
    wxTimer followTimer_;
    std::array<float, 2> drawnCentre_{};
    bool drifting_ = false;
    float gotoX_ = 0.0f;
    float gotoY_ = 0.0f;
};

// The view's "Digitiser": opens the window, or closes it when open.
void ToggleDigitiser(CTrackView& view, wxWindow* parent);
bool IsDigitiserOpen(const CTrackView& view);
