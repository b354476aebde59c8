#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>

class CTrackView;
class cTrackDoc;

// "Show Overlay Plan": edits the layout's overlay plans, chooses the one
// drawn and whether it is drawn. Plans are edited in place: what "Browse",
// "Add" and another choice of file store stays, even after Cancel.
class dShowOverlay final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdX = 1018,
        IdY = 1057,
        IdElevation = 1020,
        IdFile = 1032,
        IdBrowse = 1023,
        IdAtTerrainLevel = 1041,
        IdXSize = 1019,
        IdYSize = 1058,
        IdShowOverlay = 1044,
        IdAdd = 1036,
    };

    dShowOverlay(wxWindow* parent, cTrackDoc& document, bool shown);

    bool IsShown() const { return shown_; }
    int GetCurrent() const { return current_; }

    // The current plan into the fields, asking for its picture when the file
    // is not there; the combo box lists every plan's file.
    void ShowCurrent();
    // The fields into the current plan (a first plan is made for them).
    void StoreCurrent();
    void AddPlan();
    void Browse();
    void ChoosePlan(int index);

private:
    void FillFileList();
    void EnableElevation();

    cTrackDoc& document_;
    bool shown_;
    int current_;
    double x_ = 0.0;
    double y_ = 0.0;
    double elevation_ = 0.0;
    std::string file_;
    bool atTerrainLevel_ = true;
    double xSize_ = 0.0;
    double ySize_ = 0.0;
};

// The "Overlay Plan" command: runs the dialog; OK shows the chosen plan (or
// none), Cancel hides the overlay.
void RunOverlayPlanDialog(wxWindow* parent, CTrackView& view);
