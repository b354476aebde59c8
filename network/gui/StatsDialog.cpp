/*
 * Shows layout statistics in a read-only dialog. The constructor lays out the fields from a table
 * and binds them to the public members, while Fill computes most of those members from a document.
 * The dialog changes nothing in the document's layout data.
 */
#include "network/gui/StatsDialog.h"

#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "trains/Train.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dStats::dStats(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Dialog")
{
    struct Line
    {
        const char* caption;
        int first;
        int second;
        int third;
    };
    // An id of 0 stands for an empty place in the row.
    const Line lines[] = {
        {"X", IdMinX, IdMaxX, 0},
        {"Y", IdMinY, IdMaxY, 0},
        {"Cells", IdCells, IdSpareCountA, IdSpareCountB},
        {"Trains", IdTrains, IdVehicles, 0},
        {"Signals", IdSignals, 0, 0},
    };
    auto* grid = new wxFlexGridSizer(4, 4, 6);
    for (const Line& line : lines)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, line.caption), 0, wxALIGN_CENTRE_VERTICAL);
        for (int id : {line.first, line.second, line.third})
        {
            if (id == 0)
            {
                // The empty cell keeps the row at four columns. "Signals" has one field and so
                // needs two of these, or the grid would go out of step.
                grid->AddSpacer(0);
                continue;
            }
            grid->Add(new wxTextCtrl(this, id, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY));
        }
    }
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(grid, 0, wxALL, 8);
    auto* close = new wxButton(this, wxID_CANCEL, "Close");
    // Makes the Escape key act like the Close button.
    SetEscapeId(wxID_CANCEL);
    layout->Add(close, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(layout);

    Bind(IdMinX, minX);
    Bind(IdMaxX, maxX);
    Bind(IdMinY, minY);
    Bind(IdMaxY, maxY);
    Bind(IdCells, cells);
    Bind(IdSpareCountA, spareCountA);
    Bind(IdSpareCountB, spareCountB);
    Bind(IdTrains, trains);
    Bind(IdVehicles, vehicles);
    Bind(IdSignals, signals);
}

void dStats::Fill(cTrackDoc& document)
{
    std::uint16_t lowX = 0;
    std::uint16_t lowY = 0;
    std::uint16_t highX = 0;
    std::uint16_t highY = 0;
    document.GetCellExtent(lowX, lowY, highX, highY);
    minX = lowX;
    maxX = highX;
    minY = lowY;
    maxY = highY;
    // Restarted from zero, like the other counters below, so that filling again does not add to
    // the previous result.
    cells = 0;
    document.GetMap().ForEachCell(
        [this](cCell&, std::uint16_t, std::uint16_t)
        {
            ++cells;
            return true;
        });
    trains = static_cast<int>(document.GetTrainList().size());
    vehicles = 0;
    for (const auto& train : document.GetTrainList())
    {
        // Two trains of 3 and 5 vehicles give 2 trains and 8 vehicles.
        vehicles += train->CountVehicles();
    }
    signals = 0;
    for (cFeature* feature : document.GetActiveFeatureList())
    {
        // Only features in the active list are looked at, and the type name must be exactly this
        // one.
        if (feature->IsType("Signal"))
        {
            ++signals;
        }
    }
}
