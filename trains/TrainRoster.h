#pragma once

#include <array>
#include <string>

class CTrain;
class cTrackDoc;

// One row of the train roster: the texts of its eight columns (number,
// route, speed, type, direction, location, notes, status) and how it shows.
struct RosterRow
{
    static constexpr int Columns = 8;
    std::array<std::string, Columns> cells;
    // The view follows the vehicle's train (its head carries the flag).
    bool followed = false;
    // Held at a signal for long, or run out of track: red text.
    bool held = false;

    bool operator==(const RosterRow&) const = default;
};

// The row of a vehicle as it stands now, with the state of its train. As the
// roster has always done, a vehicle given the route "~" is stabled, and a
// held train that moves again has its stopped count put back.
RosterRow MakeRosterRow(CTrain& vehicle, bool metric);

// The train roster window as the view sees it: refreshed on every tick of
// the view's timer while it is open.
class TrainRosterWindow
{
public:
    virtual ~TrainRosterWindow() = default;
    virtual void Refresh(cTrackDoc& document) = 0;
    // The vehicle's row goes.
    virtual void RemoveTrain(const CTrain* vehicle) = 0;
};
