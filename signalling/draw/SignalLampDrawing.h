#pragma once

#include "signalling/SignalLampAppearance.h"

#include <cstdint>
#include <unordered_map>

class cSignalLamp;
class cSignalType;
class xDirectX;
class xObject;

// Lamp and arm symbols, built once from the definitions' polygons and kept
// until the renderer releases them. A lamp's symbol holds no colour of its
// own: it takes the aspect's at drawing time. Clear it when the signal type
// list is read again, since the definitions it was built from go then.
class SignalLampSymbols
{
public:
    SignalLampSymbols() = default;
    ~SignalLampSymbols();
    SignalLampSymbols(const SignalLampSymbols&) = delete;
    SignalLampSymbols& operator=(const SignalLampSymbols&) = delete;

    // None when the definition has no polygon to show or no device.
    xObject* BuildSym(xDirectX* device, const cSignalLamp& lamp);
    void Clear();

private:
    std::unordered_map<const cSignalLamp*, xObject*> symbols_;
};

// One signal's lamps and arms in a frame.
struct SignalAspectDrawing
{
    xDirectX* device = nullptr;
    SignalLampSymbols* symbols = nullptr;
    std::uint16_t aspect = 0;
    // Relative to the render origin; the renderer's second axis is up.
    double x = 0.0;
    double height = 0.0;
    double z = 0.0;
    double heading = 0.0;
    const LampOverrides* overrides = nullptr;
    ArmSmoothing arms;
    std::uint32_t tickMilliseconds = 0;
};

// Draws the type's lamps and arms, then those of the types placed in it.
void ApplySignalAspect(const cSignalType& type, SignalAspectDrawing& drawing);
// Draws the chain of definitions from its end.
void ApplySignalAspect(const cSignalLamp& lamp, SignalAspectDrawing& drawing);
