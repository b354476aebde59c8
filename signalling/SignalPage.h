#pragma once

#include <cstdint>
#include <string>

// What the signal's page shows and edits: the options, the type (its name,
// or "<default>" for the layout's default type), the traffic light's phase
// as "Phase A" to "Phase D", the identifier, the signal's own script text
// and the direction.
struct SignalPage
{
    bool controlled = false;
    bool hold = false;
    bool shunt = false;
    bool hidden = false;
    bool fourAspect = false;
    bool approachControl = false;
    bool approachShunt = false;
    bool approachJunction = false;
    bool k3Exempt = false;
    bool lockThrough = false;
    bool distant = false;
    bool stop = false;
    std::string typeName;
    bool semaphore = false;
    bool repeater = false;
    bool section = false;
    bool awsRamp = false;
    bool trafficLight = false;
    bool linkWithTrackCircuit = false;
    std::string phase;
    bool permissive = false;
    std::string id;
    bool blockIntermediate = false;
    std::string script;
    std::int32_t updn = 1;
    int remove = 0;
};

// The type name the page shows for the layout's default type.
inline constexpr const char* DefaultSignalTypeText = "<default>";

// A signal type chosen on the page: its "set" codes (two letters each, read
// from the start) check their options, then its "clear" codes clear them.
// "SM" checks semaphore and controlled but clears only semaphore; codes the
// page has no option for are passed over.
void ApplyKindCodes(SignalPage& page, const std::string& setKinds, const std::string& clearKinds);
