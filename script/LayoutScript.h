#pragma once

#include "script/MacroMenu.h"

#include <string>

namespace platform
{
class Archive;
}

class cLink;
class cNode;
class cSignal;
class cTrackDoc;
class CTrain;

// A script of the layout, a train or a panel as its owner and the other
// subsystems see it: what they ask it to load and run. The program's scripts
// are cScript; tests put a recorder in their place.
class LayoutScript
{
public:
    virtual ~LayoutScript() = default;

    virtual void SetDocument(cTrackDoc* document) = 0;

    // Compiles the text and runs its Init().
    virtual void Load(const std::string& text) = 0;
    // Runs the macro function whose "\doc\" name matches the path.
    virtual void RunMacro(const std::string& path) = 0;
    // Lists the script's macro functions in the popup while `count` is
    // below 16, each with its "\doc\" entry in `paths`; a script kind
    // without macros lists none.
    virtual void AddMacroMenu(MacroMenu&, MacroPathTable&, int&) {}
    // Runs the compiled handler ("OnReverse", ...) with the train set and
    // the location filled in.
    virtual void RunFunction(const std::string& handler, CTrain* train, const std::string& location) = 0;
    // Runs the script's OnTimer() handler, once each simulated second.
    virtual void OnTimer() = 0;
    // Runs "OnGlobalTrain()" with the train as context, for an operation
    // over the whole layout.
    virtual void OnGlobalTrain(CTrain* train) = 0;
    // The other events of such an operation: "OnGlobalLink()",
    // "OnGlobalNode()" and "OnGlobalSignal()" for what it visits, and
    // "OnGlobalTerrain()" for each terrain user point by its index. A script
    // kind without them lets them pass.
    virtual void OnGlobalLink(cLink*) {}
    virtual void OnGlobalNode(cNode*) {}
    virtual void OnGlobalSignal(cSignal*) {}
    virtual void OnGlobalTerrain(int) {}

    // A vehicle's script on the forces of the vehicle in the train led by
    // `lead`: the handler's answer, or -1 when it has none or it gave
    // nothing back. A script kind without them has no say.
    virtual double AccelerationForce(CTrain*, CTrain*) { return -1.0; }
    virtual double DragForce(CTrain*, CTrain*) { return -1.0; }
    virtual double BrakeForce(CTrain*, CTrain*) { return -1.0; }

    // A vehicle's script each tick: "OnFrame()" with the vehicle and the
    // tick's seconds.
    virtual void OnFrame(CTrain*, float) {}
    // A train passed a location whose label it records: "OnLocation()" with
    // the vehicle and the label.
    virtual void OnLocation(CTrain*, const std::string&) {}
    // A vehicle's script while the program drives its train: "SetControls()"
    // with the train's head, after the driver has set the controls.
    virtual void SetControls(CTrain*) {}
    // "OnCouple()": `train` coupled onto the standing `stock`. A script kind
    // without it lets it pass.
    virtual void OnCouple(CTrain*, CTrain*) {}

    // The layout script on a shunt move of `train` onto the stabled
    // `other`: 0 forbids it. A script kind without it lets it happen.
    virtual int OnCanShunt(CTrain*, CTrain*) { return 1; }

    // The persistent-variable block of the layout file: records of a marker
    // byte 1, the entry ("name/F", "name/I" or "name/S") and the value
    // (double, int32 or string), ended by a marker 0.
    virtual void SerializeVariables(platform::Archive& archive) = 0;
};
