#include "trains/TrainRoster.h"

#include "platform/core/Strings.h"
#include "trains/DisplayUnits.h"
#include "trains/Train.h"

#include <algorithm>

namespace
{

// The roster's columns, by their place in a row.
namespace RosterColumn
{
enum
{
    Number,
    Route,
    Speed,
    Type,
    Direction,
    Location,
    Notes,
    Status,
};
} // namespace RosterColumn

// A train stopped longer than this many seconds shows since when.
constexpr int RosterHeldAfter = 90;
constexpr int DriveOnSightMode = 0x02;
const std::string DocumentPrefix = "DOCUMENT:";

// The diagram that a unit's vehicles run by lies with the vehicle of the
// unit that holds one.
std::string DiagramOf(const CTrain& vehicle)
{
    if (vehicle.GetUnitId() == 0 || vehicle.GetDiagramLineNumber() >= 0)
        return vehicle.GetDiagram();
    for (const CTrain* other = vehicle.GetNextVehicle(); other; other = other->GetNextVehicle())
    {
        if (other->GetUnitId() != vehicle.GetUnitId() || other->GetDiagramLineNumber() >= 0)
            return other->GetDiagram();
    }
    return vehicle.GetDiagram();
}

std::string StateText(const CTrain& vehicle)
{
    const int state = vehicle.GetStateCode();
    if (state < 0)
    {
        if (vehicle.IsCombining())
            return "Combining";
        if (state == -10)
            return "Turntable";
        if (state == -20)
            return "Roundhouse Turntable";
        return "Stabled";
    }
    int hour = -1;
    int minute = -1;
    vehicle.GetStartTime(hour, minute);
    return minute >= 0 ? platform::Format("%02d:%02d", hour, minute) : platform::Format("%d", state);
}

std::string RunningText(const CTrain& vehicle)
{
    if (vehicle.IsShunting())
        return "Shunting";
    if ((vehicle.GetDriveOnSight() & DriveOnSightMode) != 0)
        return "DOS+";
    if (vehicle.GetDriveOnSight() != 0)
        return "DOS";
    // Why the train is held, such as the answer of a signal that refused
    // its route.
    return vehicle.GetStatusText();
}

} // namespace

RosterRow MakeRosterRow(CTrain& vehicle, bool metric)
{
    if (vehicle.GetRoute() == "~")
        vehicle.ResetStateCode();
    // The state of the train is its head's: the vehicles behind keep the
    // state code they were placed with, which read "Stabled" while their
    // train ran.
    CTrain& train = *vehicle.GetHead();
    RosterRow row;
    row.cells[RosterColumn::Type] = vehicle.GetType();
    row.cells[RosterColumn::Number] = vehicle.GetNumber();
    row.cells[RosterColumn::Route] = vehicle.GetRoute();

    const std::string diagram = DiagramOf(vehicle);
    row.cells[RosterColumn::Notes] =
        diagram.starts_with(DocumentPrefix)
            ? vehicle.GetNote() + " (" + diagram.substr(DocumentPrefix.size()) + ")"
            : vehicle.GetNote();

    const int state = train.GetStateCode();
    if (state != CTrain::StateRunning)
    {
        row.cells[RosterColumn::Status] = StateText(train);
    }
    else
    {
        row.cells[RosterColumn::Speed] =
            platform::Format("%.0f", DisplayUnits::Speed(vehicle.GetSpeed(), metric));
        row.cells[RosterColumn::Status] = RunningText(train);
    }
    row.cells[RosterColumn::Direction] = vehicle.GetUpDown() != 0 ? "Up" : "Dn";
    std::string location = vehicle.GetLocation();
    std::erase(location, '~');
    row.cells[RosterColumn::Location] = location;
    // Every vehicle of the followed train, not only the head that carries
    // the flag.
    row.followed = vehicle.GetHead()->IsFollowedByView();

    if (train.GetStoppedCount() > RosterHeldAfter && state <= CTrain::StateWaiting)
    {
        int hour = 0;
        int minute = 0;
        train.GetHeldSince(hour, minute);
        row.cells[RosterColumn::Notes] = platform::Format("held since %02d:%02d", hour, minute);
        row.held = true;
        if (state == CTrain::StateRunning && vehicle.GetSpeed() != 0.0f)
            train.SetStoppedCount(0);
    }
    else if (vehicle.IsAtEndOfTrack())
    {
        row.held = true;
        row.cells[RosterColumn::Status] = "Run out of track";
    }
    return row;
}
