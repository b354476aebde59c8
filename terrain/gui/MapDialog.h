#pragma once

#include "render/LayoutMapWindow.h"
#include "terrain/LayoutMap.h"

#include <wx/dialog.h>

class CTrackView;
class wxScrollBar;
class wxScrollEvent;
class wxToolBar;

// "Layout Map": the whole layout in plan beside the 3D view, with its
// trains and, when asked, the view's centre; zoom and scroll bars, and an
// option to follow the view.
class dMap final : public wxDialog, public LayoutMapWindow
{
public:
    enum
    {
        IdArea = 1178,
        IdHorizontal = 1171,
        IdVertical = 1046,
        IdZoomIn = 33058 - 30000,
        IdZoomOut = 33059 - 30000,
        IdTrack = 33073 - 30000,
        IdViewCentre = 33305 - 30000,
        IdFollow = 33306 - 30000,
    };

    explicit dMap(CTrackView& view);
    ~dMap() override;

    bool IsMapShown() const override { return IsShown(); }
    void InvalidateMap() override;

    // The tool bar's commands.
    void RunCommand(int id);
    // The buttons' check marks follow the options.
    void UpdateToolbar();
    const LayoutMap& GetMap() const { return map_; }
    wxToolBar* GetToolBar() const { return toolbar_; }
    // The picture the area shows now, drawn anew.
    wxImage DrawPicture();

private:
    void ApplyBars(const LayoutMap::Bars& bars);
    void OnScroll(wxScrollEvent& event, bool horizontal);
    void LayOut();
    int ToolBarHeight() const;

    CTrackView& view_;
    LayoutMap map_;
    wxWindow* area_;
    wxScrollBar* horizontal_;
    wxScrollBar* vertical_;
    wxToolBar* toolbar_;
};

// The view's "Map": the map window, made on first use, shown.
void ShowLayoutMap(CTrackView& view, wxWindow* parent);
