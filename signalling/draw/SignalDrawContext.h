#pragma once

#include <cstdint>
#include <functional>
#include <string>

class SignalLampSymbols;
class cLibraryEntry;
class cSignalType;
class xDirectX;

// What drawing signals needs of the view for one frame.
struct SignalDrawContext
{
    xDirectX* device = nullptr;
    SignalLampSymbols* symbols = nullptr;
    // The camera target: plan position and height.
    double targetX = 0.0;
    double targetY = 0.0;
    double targetHeight = 0.0;
    // What the device's positions are relative to: plan position and height.
    double originX = 0.0;
    double originY = 0.0;
    double originHeight = 0.0;
    // Bearing the camera looks along in the plan, as atan2 of the first and
    // third components of its target vector.
    double viewDirection = 0.0;
    // The camera looks straight down, and has no signal behind it.
    bool looksStraightDown = false;
    // Signals farther than this from the camera target are not drawn.
    double viewDistance = 0.0;
    // The screen point of a world point (x, height, y); false when it is off
    // the screen.
    std::function<bool(double x, double y, double height, float& screenX, float& screenY)> worldToScreen;
    // The view shows each near signal's option letters beside it.
    bool showSignalFlags = false;
    std::function<void(const std::string& text, float screenX, float screenY, std::uint32_t colour)> addLabel;
    std::uint32_t tickMilliseconds = 0;
    // AWS ramps are placed once and kept (the view's ramp cache switch)
    // instead of being looked for along the track every frame.
    bool cacheAwsRamps = false;
    // Draws the type's body at (x, height, z) relative to the render origin,
    // turned by the heading; false when the body lies off the screen, and
    // then the signal is not drawn further. A type without a body answers
    // true: its lamps are still drawn.
    std::function<bool(const cSignalType& type, double x, double height, double z, double heading)> drawBody;
    // Draws a scenery model at (x, height, z) relative to the render origin.
    std::function<void(cLibraryEntry& model, double x, double height, double z, double heading)> drawModel;
};
