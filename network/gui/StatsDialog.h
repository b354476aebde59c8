#pragma once

#include "platform/gui/ExchangeDialog.h"

class cTrackDoc;

// The layout's statistics: the used extent of the cell map in cell indices,
// the number of cells, trains, vehicles and signals.
class dStats final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdMinX = 1110,
        IdMaxX = 1111,
        IdMinY = 1112,
        IdMaxY = 1019,
        IdCells = 1024,
        IdTrains = 1025,
        IdSignals = 1026,
        IdVehicles = 1027,
        IdSpareCountA = 1028,
        IdSpareCountB = 1029,
    };

    explicit dStats(wxWindow* parent);

    // Counts what the document holds.
    void Fill(cTrackDoc& document);

    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int cells = 0;
    // Shown beside the cell count; nothing counts into them.
    int spareCountA = 0;
    int spareCountB = 0;
    int trains = 0;
    int vehicles = 0;
    int signals = 0;
};
