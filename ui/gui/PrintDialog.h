#pragma once

#include "platform/gui/ExchangeDialog.h"

struct PrintSetup;

// "Print": what of the layout to print, over which area and how many pages;
// shown before the printer's own dialog. Its controls write straight into
// the view's print settings.
class dPrintDlg final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdPagesAcross = 1018,
        IdPagesDown = 1019,
        IdXMin = 1022,
        IdXMax = 1026,
        IdYMin = 1027,
        IdYMax = 1028,
        IdWholeLayout = 1239,
        IdTrack = 1240,
        IdScenery = 1241,
        IdLabels = 1242,
        IdSignals = 1243,
        IdOtherFeatures = 1244,
        IdTerrainPoints = 1245,
        IdTerrainTriangles = 1247,
        Id1kmGrid = 1248,
        Id100mGrid = 1249,
        IdNodes = 1262,
        IdCoordinates = 1263,
    };

    // `setup.Document` is the layout printed.
    dPrintDlg(wxWindow* parent, PrintSetup& setup);

    // The bounds are edited only when the whole layout is not printed; the
    // pages down follow the pages across.
    void OnPrintWholeLayout();
    // The other count follows the one typed, keeping the area's proportions.
    void OnChangePagesAcross();
    void OnChangePagesDown();

private:
    // The area's width and height: the layout's occupied cells when the
    // whole layout is printed, else the bounds.
    void AreaSize(int& width, int& height) const;

    PrintSetup& setup_;
};
