#pragma once

#include <functional>
#include <memory>
#include <string>

class CTrain;

// What the Edit Train window lets the person change.
struct EditTrainFields
{
    std::string route;
    std::string note;
    // "%.0f" in km/h or mph.
    std::string maxSpeed;
    bool showInRoster = true;

    bool operator==(const EditTrainFields&) const = default;
};

// What the Edit Train window shows of its train, in the layout's units.
struct EditTrainReadouts
{
    // The stop point was set by a signal.
    bool aws = false;
    std::string type;
    // "%.0f" in km/h or mph.
    std::string speed;
    // "%.0f", or "---" when the train has no limit.
    std::string limit;
    // "%d": kW or hp.
    std::string power;
    // "%d": tonnes or long tons.
    std::string weight;
    // The start time "%02d:%02d", else the state code.
    std::string wait;
    // 1 in N ("%3.0lf"), or "Lvl".
    std::string grade;
    int brakePressure1 = 0;
    int brakePressure2 = 0;
    // Power and brake in tenths (0..10).
    int powerTenths = 0;
    int brakeTenths = 0;

    bool operator==(const EditTrainReadouts&) const = default;
};

// The Edit Train window of a train as the train sees it. The train fills it
// and reads its fields back every tick while it is open; the window itself
// only edits its fields and the vehicles of its strip.
class EditTrainWindow
{
public:
    virtual ~EditTrainWindow() = default;

    virtual void ShowFields(const EditTrainFields& fields) = 0;
    // The route field alone, as the train was given a route from elsewhere;
    // what is being typed in the other fields stays.
    virtual void ShowRoute(const std::string& route) = 0;
    virtual EditTrainFields ReadFields() = 0;
    virtual void ShowReadouts(const EditTrainReadouts& readouts) = 0;
    // The window now belongs to this vehicle, the train's new first vehicle.
    virtual void SetTrain(CTrain& vehicle) = 0;
    // Asked to open again while it is open.
    virtual void BringForward() = 0;
};

// Makes and shows the Edit Train window of a train's first vehicle; the
// program installs its own, and without one no window opens.
using EditTrainWindowMaker = std::function<std::unique_ptr<EditTrainWindow>(CTrain& vehicle)>;
void SetEditTrainWindowMaker(EditTrainWindowMaker maker);
std::unique_ptr<EditTrainWindow> MakeEditTrainWindow(CTrain& vehicle);
